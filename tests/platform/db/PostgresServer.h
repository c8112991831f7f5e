#pragma once

// A throw-away PostgreSQL server for tests: a new cluster in a temporary
// folder, password login, listening on loopback only on a free port; the
// server is stopped and the folder removed at the end. As root (CI) the
// server runs as the postgres user, which PostgreSQL requires.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

class CPostgresServer
{
public:
    static constexpr const char* kPassword = "quor-test-pw";

    CPostgresServer()
    {
        m_bin = FindBinDir();
        if (m_bin.empty() || std::system("odbcinst -q -d -n 'PostgreSQL ANSI' >/dev/null 2>&1") != 0)
            return;
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("quor-pg-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        std::ofstream(m_dir / "pw") << kPassword << "\n";
        m_port = FreePort();
        const bool root = geteuid() == 0;
        if (root && std::system(("chown -R postgres '" + m_dir.string() + "'").c_str()) != 0)
            return;
        std::string as = root ? "runuser -u postgres -- " : "";
        std::string data = (m_dir / "data").string();
        std::string init = as + "'" + m_bin + "/initdb' -D '" + data + "' -U postgres --pwfile='" +
                           (m_dir / "pw").string() + "' -A scram-sha-256 -E UTF8 --locale=C -N >'" +
                           (m_dir / "init.log").string() + "' 2>&1";
        if (std::system(init.c_str()) != 0)
            return;
        m_ctl = as + "'" + m_bin + "/pg_ctl' -D '" + data + "'";
        std::string start = m_ctl + " -w -t 60 -l '" + (m_dir / "server.log").string() + "' -o \"-p " +
                            std::to_string(m_port) + " -k '" + m_dir.string() +
                            "' -c listen_addresses=127.0.0.1 -c fsync=off\" start >/dev/null 2>&1";
        m_start = start;
        m_bRunning = std::system(start.c_str()) == 0;
    }

    // Stops the server at once (as a crash or an administrator would), and
    // starts it again on the same port with its data.
    void Stop()
    {
        if (m_bRunning)
            std::system((m_ctl + " -w -m immediate stop >/dev/null 2>&1").c_str());
        m_bRunning = false;
    }
    bool Start()
    {
        if (!m_bRunning && !m_start.empty())
            m_bRunning = std::system(m_start.c_str()) == 0;
        return m_bRunning;
    }

    ~CPostgresServer()
    {
        if (m_bRunning)
            std::system((m_ctl + " -w -m immediate stop >/dev/null 2>&1").c_str());
        if (!m_dir.empty())
        {
            std::error_code ec;
            std::filesystem::remove_all(m_dir, ec);
        }
    }

    bool IsRunning() const { return m_bRunning; }
    int GetPort() const { return m_port; }

    // The Debian package whose programs a server needs and lacks: the server
    // ("postgresql") or the ODBC driver ("odbc-postgresql"); empty when both are there.
    static std::string MissingPackage()
    {
        if (FindBinDir().empty())
            return "postgresql";
        if (std::system("odbcinst -q -d -n 'PostgreSQL ANSI' >/dev/null 2>&1") != 0)
            return "odbc-postgresql";
        return std::string();
    }
    // The folder of the server's programs (psql among them), empty when none is installed.
    static std::string BinDir() { return FindBinDir(); }
    // The server's log (why it did not start), empty when there is none.
    std::string Log() const
    {
        std::string text;
        for (const char* name : {"init.log", "server.log"})
        {
            std::ifstream in(m_dir / name);
            text += std::string(std::istreambuf_iterator<char>(in), {});
        }
        return text;
    }

private:
    static std::string FindBinDir()
    {
        std::error_code ec;
        std::string best;
        for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(e.path() / "bin" / "initdb") && e.path().string() > best)
                best = e.path().string();
        return best.empty() ? best : best + "/bin";
    }

    static int FreePort()
    {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        int port = 55432;
        if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        if (s >= 0)
            close(s);
        return port;
    }

    std::string m_bin;
    std::filesystem::path m_dir;
    std::string m_ctl;
    std::string m_start;
    int m_port = 0;
    bool m_bRunning = false;
};

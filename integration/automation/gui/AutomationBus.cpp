#include "integration/automation/gui/AutomationBus.h"

#include "integration/automation/AutomationDispatch.h"
#include "integration/automation/gui/WindowIdleGuard.h"
#include "integration/automation/DocumentAutomation.h"
#include "platform/afx/Codepage.h"
#include "platform/afx/OleSafeArray.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServer>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <malloc.h>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* const kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
const char* const kUnknownMethod = "org.freedesktop.DBus.Error.UnknownMethod";
const char* const kAccessDenied = "org.freedesktop.DBus.Error.AccessDenied";
const char* const kPropertiesInterface = "org.freedesktop.DBus.Properties";

// The D-Bus type of an argument kind going in.
QString InType(AutomationKind kind)
{
    switch (kind)
    {
    case AutomationKind::Text: return "s";
    case AutomationKind::Short: return "n";
    case AutomationKind::Long: return "i";
    case AutomationKind::Double:
    case AutomationKind::Date: return "d";
    case AutomationKind::Bool: return "b";
    case AutomationKind::Variant: return "v";
    default: return QString();
    }
}

// The D-Bus type of a result or an output argument.
QString OutType(AutomationKind kind)
{
    return kind == AutomationKind::TextOut ? QString("s") : InType(kind);
}

QString InSignature(const AutomationMember& m)
{
    QString s;
    for (AutomationKind k : m.args)
        s += InType(k);
    return s;
}

// ---- Values: bus to automation ------------------------------------------------------

bool FromBus(const QVariant& q, COleVariant& out);

// An array of the bus: one dimension, or two when every element is an array.
bool ArrayFromBus(const QDBusArgument& arg, COleVariant& out)
{
    std::vector<QVariant> elements;
    arg.beginArray();
    while (!arg.atEnd())
        elements.push_back(arg.asVariant());
    arg.endArray();
    std::vector<std::vector<COleVariant>> rows;
    bool twoDimensions = !elements.empty();
    for (const QVariant& e : elements)
    {
        QVariant inner = e;
        if (inner.canConvert<QDBusVariant>() && inner.metaType() == QMetaType::fromType<QDBusVariant>())
            inner = inner.value<QDBusVariant>().variant();
        if (inner.metaType() != QMetaType::fromType<QDBusArgument>())
        {
            twoDimensions = false;
            break;
        }
    }
    COleSafeArray array;
    if (twoDimensions)
    {
        size_t columns = 0;
        for (const QVariant& e : elements)
        {
            QVariant inner = e;
            if (inner.metaType() == QMetaType::fromType<QDBusVariant>())
                inner = inner.value<QDBusVariant>().variant();
            COleVariant row;
            if (!ArrayFromBus(inner.value<QDBusArgument>(), row))
                return false;
            std::vector<COleVariant> cells;
            if (row.vt == (VT_ARRAY | VT_VARIANT))
            {
                COleSafeArray one(row);
                if (one.GetDim() != 1)
                    return false;
                const DWORD n = one.GetOneDimSize();
                for (LONG i = 0; i < static_cast<LONG>(n); ++i)
                {
                    COleVariant v;
                    one.GetElement(&i, &v);
                    cells.push_back(v);
                }
            }
            columns = std::max(columns, cells.size());
            rows.push_back(std::move(cells));
        }
        DWORD bounds[2] = {static_cast<DWORD>(rows.size()), static_cast<DWORD>(columns)};
        array.Create(VT_VARIANT, 2, bounds);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
            {
                LONG index[2] = {static_cast<LONG>(r), static_cast<LONG>(c)};
                array.PutElement(index, &rows[r][c]);
            }
    }
    else
    {
        array.CreateOneDim(VT_VARIANT, static_cast<DWORD>(elements.size()));
        for (size_t i = 0; i < elements.size(); ++i)
        {
            COleVariant v;
            if (!FromBus(elements[i], v))
                return false;
            LONG index = static_cast<LONG>(i);
            array.PutElement(&index, &v);
        }
    }
    out.Clear();
    static_cast<VARIANT&>(out) = array.Detach();
    return true;
}

bool FromBus(const QVariant& q, COleVariant& out)
{
    out.Clear();
    const int type = q.metaType().id();
    if (q.metaType() == QMetaType::fromType<QDBusVariant>())
        return FromBus(q.value<QDBusVariant>().variant(), out);
    if (q.metaType() == QMetaType::fromType<QDBusArgument>())
    {
        const QDBusArgument arg = q.value<QDBusArgument>();
        if (arg.currentType() != QDBusArgument::ArrayType)
            return false;
        return ArrayFromBus(arg, out);
    }
    switch (type)
    {
    case QMetaType::QString:
    {
        const QString s = q.toString();
        out.vt = VT_BSTR;
        out.bstrVal = SysAllocStringFromUtf16(
            std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())));
        return true;
    }
    case QMetaType::Short: out = COleVariant(static_cast<short>(q.toInt()), VT_I2); return true;
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UChar: out = static_cast<LONG>(q.toInt()); return true;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: out = static_cast<LONGLONG>(q.toLongLong()); return true;
    case QMetaType::Double: out = q.toDouble(); return true;
    case QMetaType::Bool:
        out.vt = VT_BOOL;
        out.boolVal = q.toBool() ? VARIANT_TRUE : VARIANT_FALSE;
        return true;
    case QMetaType::QVariantList:
    {
        const QVariantList list = q.toList();
        COleSafeArray array;
        array.CreateOneDim(VT_VARIANT, static_cast<DWORD>(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i)
        {
            COleVariant v;
            if (!FromBus(list[i], v))
                return false;
            LONG index = static_cast<LONG>(i);
            array.PutElement(&index, &v);
        }
        static_cast<VARIANT&>(out) = array.Detach();
        return true;
    }
    default: return false;
    }
}

// The bus type letter of a value as the caller sent it (for messages).
QString BusTypeOf(const QVariant& q)
{
    if (q.metaType() == QMetaType::fromType<QDBusVariant>())
        return "v";
    if (q.metaType() == QMetaType::fromType<QDBusArgument>())
        return q.value<QDBusArgument>().currentSignature();
    return QDBusMetaType::typeToSignature(q.metaType());
}

// ---- Values: automation to bus ------------------------------------------------------

QVariant ToBus(const VARIANT& v);

QVariant ArrayToBus(const VARIANT& v)
{
    COleSafeArray array(v);
    if (array.GetDim() == 1)
    {
        QVariantList list;
        LONG lo = 0, hi = -1;
        array.GetLBound(1, &lo);
        array.GetUBound(1, &hi);
        for (LONG i = lo; i <= hi; ++i)
        {
            COleVariant e;
            array.GetElement(&i, &e);
            list.append(ToBus(e));
        }
        return QVariant::fromValue(list);
    }
    LONG lo1 = 0, hi1 = -1, lo2 = 0, hi2 = -1;
    array.GetLBound(1, &lo1);
    array.GetUBound(1, &hi1);
    array.GetLBound(2, &lo2);
    array.GetUBound(2, &hi2);
    QDBusArgument arg;
    arg.beginArray(QMetaType::fromType<QVariantList>());
    for (LONG r = lo1; r <= hi1; ++r)
    {
        QVariantList row;
        for (LONG c = lo2; c <= hi2; ++c)
        {
            LONG index[2] = {r, c};
            COleVariant e;
            array.GetElement(index, &e);
            row.append(ToBus(e));
        }
        arg << row;
    }
    arg.endArray();
    return QVariant::fromValue(arg);
}

QVariant ToBus(const VARIANT& v)
{
    if (v.vt & VT_ARRAY)
    {
        if ((v.vt & VT_TYPEMASK) == VT_VARIANT)
            return ArrayToBus(v);
        return QVariant::fromValue(QVariantList());
    }
    switch (v.vt)
    {
    case VT_EMPTY:
    case VT_NULL: return QVariant::fromValue(QVariantList());
    case VT_BSTR:
    {
        const std::u16string_view s = BstrView(v.bstrVal);
        return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
    }
    case VT_I2: return QVariant::fromValue(static_cast<short>(v.iVal));
    case VT_I4: return QVariant::fromValue(static_cast<int>(v.lVal));
    case VT_R8:
    case VT_DATE: return v.dblVal;
    case VT_BOOL: return v.boolVal != VARIANT_FALSE;
    case VT_I8: return QVariant::fromValue(static_cast<qlonglong>(v.llVal));
    default:
    {
        COleVariant number;
        if (VariantChangeType(&number, &v, 0, VT_R8) == S_OK)
            return number.dblVal;
        return QVariant::fromValue(QVariantList());
    }
    }
}

QVariant ResultToBus(AutomationKind kind, const COleVariant& result)
{
    switch (kind)
    {
    case AutomationKind::Bool: return result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE;
    case AutomationKind::Long: return QVariant::fromValue(static_cast<int>(result.lVal));
    case AutomationKind::Double:
    case AutomationKind::Date: return result.dblVal;
    case AutomationKind::Text: return ToBus(result);
    default: return QVariant::fromValue(QDBusVariant(ToBus(result)));
    }
}

// The dispatch identifiers of the methods by their exact names.
const QHash<QString, long>& MethodIds()
{
    static const QHash<QString, long> ids = []()
    {
        QHash<QString, long> map;
        const auto& members = AutomationMembers();
        for (size_t i = 0; i < members.size(); ++i)
            if (!members[i].property)
                map.insert(QString(members[i].name.GetString()), static_cast<long>(i + 1));
        return map;
    }();
    return ids;
}

QString ErrorName(HRESULT code)
{
    if (code == DISP_E_EXCEPTION)
        return kAutomationExceptionError;
    if (code == DISP_E_MEMBERNOTFOUND)
        return kUnknownMethod;
    return kInvalidArgs;
}

QString Text(const CString& s)
{
    return QString::fromStdString(Cp1252ToUtf8(s.str()));
}

// A value in a bus address: bytes outside the plain set as %XX.
QString AddressValue(const QString& text)
{
    QString out;
    for (const char c : QFile::encodeName(text))
    {
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) || std::strchr("-_/.*", c))
            out += QChar(c);
        else
            out += QString("%%1").arg(b, 2, 16, QChar('0'));
    }
    return out;
}

// The Unix user at the other end of a connection's socket; -1 when it cannot
// be told (no socket, the bus library without the call).
long ConnectionPeerUid(const QDBusConnection& connection)
{
    // The bus library comes with QtDBus; its descriptor call is looked up
    // in the running program rather than linked at build time.
    using GetUnixFd = unsigned int (*)(void*, int*);
    static const auto getFd = reinterpret_cast<GetUnixFd>(dlsym(RTLD_DEFAULT, "dbus_connection_get_unix_fd"));
    void* raw = connection.internalPointer();
    int fd = -1;
    if (!getFd || !raw || !getFd(raw, &fd) || fd < 0)
        return -1;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return -1;
    return static_cast<long>(credentials.uid);
}

// The bytes of replies the bus library holds for a connection that its peer
// has not taken yet; -1 when it cannot be told.
long ConnectionOutgoingBytes(const QDBusConnection& connection)
{
    using OutgoingSize = long (*)(void*);
    static const auto size = reinterpret_cast<OutgoingSize>(dlsym(RTLD_DEFAULT, "dbus_connection_get_outgoing_size"));
    void* raw = connection.internalPointer();
    return size && raw ? size(raw) : -1;
}

// Sets the most bytes of calls the bus library reads from a connection
// ahead of their handling: past it the library stops reading the socket
// (the peer waits) instead of queuing more.
void LimitReceivedBytes(const QDBusConnection& connection, long bytes)
{
    using SetMaxReceived = void (*)(void*, long);
    static const auto set =
        reinterpret_cast<SetMaxReceived>(dlsym(RTLD_DEFAULT, "dbus_connection_set_max_received_size"));
    if (void* raw = connection.internalPointer(); set && raw)
        set(raw, bytes);
}

// What one direct connection may have waiting: calls read and not yet
// handled (the bus library stops reading past kMaxReceivedBytes), calls
// handed to the window thread and not yet answered, and replies its peer
// has not read. A peer past either of the last two is dropped (it sends
// without reading): the program's memory is not the peer's to fill.
constexpr long kMaxReceivedBytes = 64L << 10;
constexpr int kMaxWaitingCalls = 1024;
constexpr long kMaxWaitingReplyBytes = 4L << 20;
// What all direct connections together may hold, and how many there may
// be: a peer that brings the total past a bound while it holds at least its
// share is dropped, and a connection past the number is refused.
constexpr int kMaxTotalWaitingCalls = 4096;
constexpr long kMaxTotalReplyBytes = 8L << 20;
constexpr int kMaxPeers = 64;

// The calls handed over and not yet answered, by connection; the replies
// held for each as last seen; the connections dropped for having too much
// waiting.
std::mutex g_waitingMutex;
QHash<QString, int> g_waitingCalls;
QHash<QString, long> g_heldReplyBytes;
QSet<QString> g_droppedPeers;

template <typename T>
T Total(const QHash<QString, T>& byConnection)
{
    T total = 0;
    for (const T n : byConnection)
        total += n;
    return total;
}

// TRUE when the connection is to be dropped (or was): a call from it is
// then answered by nothing. `dropNow` is set the first time, when the
// caller is to end the connection (outside the call's dispatch).
bool PastItsBound(const QDBusConnection& connection, bool& dropNow)
{
    const QString name = connection.name();
    dropNow = false;
    if (!connection.isConnected())
        return true;
    std::lock_guard<std::mutex> lock(g_waitingMutex);
    if (g_droppedPeers.contains(name))
        return true;
    const long held = std::max(0L, ConnectionOutgoingBytes(connection));
    g_heldReplyBytes[name] = held;
    const int waiting = g_waitingCalls.value(name);
    const long connections = std::max<long>(1, g_heldReplyBytes.size());
    const bool own = waiting >= kMaxWaitingCalls || held > kMaxWaitingReplyBytes;
    const bool shared =
        (Total(g_waitingCalls) >= kMaxTotalWaitingCalls && waiting > 0 &&
         waiting >= Total(g_waitingCalls) / connections) ||
        (Total(g_heldReplyBytes) > kMaxTotalReplyBytes && held > 0 && held >= Total(g_heldReplyBytes) / connections);
    if (!own && !shared)
        return false;
    g_droppedPeers.insert(name);
    g_waitingCalls.remove(name);
    g_heldReplyBytes.remove(name);
    dropNow = true;
    return true;
}

void CallHandedOver(const QDBusConnection& connection, int change)
{
    // A connection ended since may have left its name to a new one.
    if (!connection.isConnected())
        return;
    std::lock_guard<std::mutex> lock(g_waitingMutex);
    if (!g_droppedPeers.contains(connection.name()))
        g_waitingCalls[connection.name()] += change;
}

// The connection is gone: what was counted for it goes too.
void ForgetPeer(const QString& name)
{
    std::lock_guard<std::mutex> lock(g_waitingMutex);
    g_droppedPeers.remove(name);
    g_waitingCalls.remove(name);
    g_heldReplyBytes.remove(name);
}

// The memory a connection held goes back to the system once it is let go:
// the allocator otherwise keeps freed pages for the program.
void GiveBackFreedMemory()
{
    ::malloc_trim(0);
}

// What a connection holds (the replies its peer has not read, the calls
// read ahead) is freed only as the bus library lets go of the connection:
// in the connections' thread, at the connection's deferred deletion, after
// its end was asked for and its last handle went (a call handed to the
// window thread holds one), often after the sweep that found its peer gone.
// The free function of an item set on the connection runs then, just before
// those queues are freed; the hand-back it posts to the connections' thread
// runs after them, once for the connections that end together.
std::atomic<bool> g_giveBackPosted{false};

extern "C" void GiveBackAfterConnectionEnd(void* connectionsThreadObject)
{
    if (g_giveBackPosted.exchange(true))
        return;
    QMetaObject::invokeMethod(
        static_cast<QObject*>(connectionsThreadObject),
        []()
        {
            g_giveBackPosted.store(false);
            GiveBackFreedMemory();
        },
        Qt::QueuedConnection);
}

// Has the memory of a connection given back once the bus library has freed
// it, `connectionsThreadObject` living in the connections' thread; FALSE when
// the bus library cannot be asked (the sweep then gives it back).
bool GiveBackAtConnectionEnd(const QDBusConnection& connection, QObject* connectionsThreadObject)
{
    using AllocateSlot = unsigned int (*)(int*);
    using SetData = unsigned int (*)(void*, int, void*, void (*)(void*));
    static const auto allocate =
        reinterpret_cast<AllocateSlot>(dlsym(RTLD_DEFAULT, "dbus_connection_allocate_data_slot"));
    static const auto set = reinterpret_cast<SetData>(dlsym(RTLD_DEFAULT, "dbus_connection_set_data"));
    static int slot = -1;
    static const bool allocated = allocate && set && allocate(&slot);
    void* raw = connection.internalPointer();
    return allocated && raw && set(raw, slot, connectionsThreadObject, GiveBackAfterConnectionEnd);
}

// Ends a connection that had too much waiting; its name is free again then
// (the bus library may give it to a later connection).
void DropPeer(const QString& name)
{
    QDBusConnection::disconnectFromPeer(name);
    ForgetPeer(name);
}

// The folder of the direct connection's socket in the user's runtime folder.
constexpr const char* kPeerFolderPrefix = "quorwin-automation-";

// Whether a Unix socket takes a connection (its server still lives).
bool SocketAnswers(const std::string& path)
{
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answers = s >= 0 && ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (s >= 0)
        ::close(s);
    return answers;
}

// A SIGTERM (a logout, kill) ends the window as before, but removes the
// socket's folder first: the paths are kept ready, as the handler may only
// unlink and remove.
char g_termSocket[512], g_termLock[512], g_termFolder[512];
struct sigaction g_termBefore;
bool g_termInstalled = false;

extern "C" void RemoveFolderAndTerminate(int signal)
{
    ::unlink(g_termSocket);
    ::unlink(g_termLock);
    ::rmdir(g_termFolder);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void RemoveFolderAtTermination(const std::string& folder)
{
    struct sigaction before
    {
    };
    if (folder.size() + 16 > sizeof g_termFolder || ::sigaction(SIGTERM, nullptr, &before) != 0 ||
        before.sa_handler != SIG_DFL || (before.sa_flags & SA_SIGINFO) != 0)
        return;
    std::snprintf(g_termSocket, sizeof g_termSocket, "%s/bus", folder.c_str());
    std::snprintf(g_termLock, sizeof g_termLock, "%s/%s", folder.c_str(), kOwnedFolderLockFile);
    std::snprintf(g_termFolder, sizeof g_termFolder, "%s", folder.c_str());
    struct sigaction action
    {
    };
    action.sa_handler = RemoveFolderAndTerminate;
    sigemptyset(&action.sa_mask);
    g_termInstalled = ::sigaction(SIGTERM, &action, &g_termBefore) == 0;
}

void ForgetFolderAtTermination()
{
    if (g_termInstalled)
        ::sigaction(SIGTERM, &g_termBefore, nullptr);
    g_termInstalled = false;
}

// The server of the window thread. Written there only; read by the bus
// library's thread only under the window guard.
CAutomationBusServer* g_server = nullptr;
// Calls of the direct connections handed to the window thread and not yet
// answered: while one waits, every later call goes the same road, so no
// call is answered ahead of one made before it.
std::atomic<int> g_handedOver{0};

// The object of the direct connections, living in the bus library's own
// thread. A member that reads only the run's status is answered there,
// while the window thread waits in its event loop and nothing is handed
// over before it; every other call goes to the window thread as a posted
// call, where members run.
class CPeerObject : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return CAutomationBusServer::InterfaceXml(); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage || message.interface() == "org.freedesktop.DBus.Peer")
            return false; // answered by the bus library
        bool dropNow = false;
        if (PastItsBound(connection, dropNow))
        {
            if (dropNow)
                QMetaObject::invokeMethod(
                    this, [name = connection.name()]() { DropPeer(name); }, Qt::QueuedConnection);
            return true;
        }
        if (AnsweredHere(message) && g_handedOver.load() == 0)
        {
            const windowidle::Scope window;
            if (window.held && g_handedOver.load() == 0 && g_server)
                return g_server->handleMessage(message, connection);
        }
        g_handedOver.fetch_add(1);
        CallHandedOver(connection, 1);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, call = message, connection]() mutable
            {
                {
                    QDBusConnection peer(connection);
                    if (!g_server || !g_server->handleMessage(call, peer))
                        peer.send(call.createErrorReply("org.freedesktop.DBus.Error.UnknownObject",
                                                        "the document is no longer served"));
                    CallHandedOver(peer, -1);
                    g_handedOver.fetch_sub(1);
                }
                // The call goes back to this thread to be let go: the bus
                // library counts the bytes of the calls read from a
                // connection until they are freed, and the free that takes
                // it back under kMaxReceivedBytes turns the reading of its
                // socket on again, which only the connection's own thread
                // can do. Freed here, that went unheard: the connection read
                // no more, nor saw its peer leave, and kept what it held.
                auto held = std::make_shared<QDBusMessage>();
                held->swap(call);
                QMetaObject::invokeMethod(
                    this, [held = std::move(held)]() {}, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        return true;
    }

private:
    static bool AnsweredHere(const QDBusMessage& message)
    {
        const QString iface = message.interface();
        if (!iface.isEmpty() && iface != kAutomationInterface)
            return false;
        const auto it = MethodIds().constFind(message.member());
        return it != MethodIds().constEnd() && FindAutomationMember(it.value())->readsRunStatusOnly;
    }
};

// The one object of every direct connection, in the thread of the bus
// library's connections (that of the session bus's interface object). It
// lives as long as the program: a connection may still hold it.
CPeerObject* PeerObject(const QDBusConnection& bus)
{
    static CPeerObject* const object = [&bus]()
    {
        auto* created = new CPeerObject;
        if (QObject* busInterface = bus.interface())
            created->moveToThread(busInterface->thread());
        return created;
    }();
    return object;
}
} // namespace

CAutomationBusServer::CAutomationBusServer(CDocumentAutomation& doc, QObject* parent)
    : QDBusVirtualObject(parent), m_doc(doc), m_connection(QString())
{
    g_server = this;
}

CAutomationBusServer::~CAutomationBusServer()
{
    if (g_server == this)
        g_server = nullptr;
    // The server stops listening before its socket's folder goes.
    m_peerServer.reset();
    ForgetFolderAtTermination();
    m_ownedFolder.Remove();
}

QString CAutomationBusServer::PeerAddress(QString& error)
{
    if (m_peerServer)
        return m_peerServer->address();
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
    {
        error = "the user has no runtime folder (XDG_RUNTIME_DIR)";
        return QString();
    }
    // The folders of windows that were killed (their lock is free, or an
    // older one's socket answers no more) go first.
    const std::string base = QFile::encodeName(runtime).toStdString();
    // The bus library takes socket paths of at most 99 bytes; ours is
    // base/quorwin-automation-XXXXXX/bus.
    constexpr std::size_t kLongestSocketPath = 99;
    const std::size_t socketLength = base.size() + 1 + std::strlen(kPeerFolderPrefix) + 6 + 4;
    if (socketLength > kLongestSocketPath)
    {
        error = QString("the runtime folder %1 is too long a path for the connection's socket (%2 bytes, at most %3)")
                    .arg(runtime)
                    .arg(socketLength)
                    .arg(kLongestSocketPath);
        return QString();
    }
    RemoveOrphanedFolders(base, kPeerFolderPrefix,
                          [](const std::string& folder) { return SocketAnswers(folder + "/bus"); });
    // A folder of our own (mkdtemp makes it 0700), so the socket is out of
    // reach of other users from the moment it is bound.
    std::string why;
    if (!m_ownedFolder.Make(base, kPeerFolderPrefix, why))
    {
        error = QString::fromLocal8Bit(why.c_str());
        return QString();
    }
    m_peerFolder = QFile::decodeName(QByteArray::fromStdString(m_ownedFolder.Path()));
    const QString socket = QDir(m_peerFolder).filePath("bus");
    auto server = std::make_unique<QDBusServer>("unix:path=" + AddressValue(socket), this);
    if (!server->isConnected() || ::chmod(QFile::encodeName(socket).constData(), S_IRUSR | S_IWUSR) != 0)
    {
        error = server->isConnected() ? socket + ": its mode could not be set" : server->lastError().message();
        server.reset();
        m_ownedFolder.Remove();
        m_peerFolder.clear();
        return QString();
    }
    RemoveFolderAtTermination(m_ownedFolder.Path());
    connect(server.get(), &QDBusServer::newConnection, this, &CAutomationBusServer::PeerConnected);
    m_peerServer = std::move(server);
    windowidle::Install();
    return m_peerServer->address();
}

void CAutomationBusServer::ReleaseGonePeers()
{
    bool released = false;
    for (auto it = m_peers.begin(); it != m_peers.end();)
        if (!QDBusConnection(*it).isConnected())
        {
            QDBusConnection::disconnectFromPeer(*it);
            ForgetPeer(*it);
            ForgetRefusals("peer:" + *it);
            it = m_peers.erase(it);
            released = true;
        }
        else
            ++it;
    if (released && m_unwatchedPeers)
        GiveBackFreedMemory();
    if (m_peers.isEmpty() && m_peerSweep)
        m_peerSweep->stop();
}

void CAutomationBusServer::PeerConnected(const QDBusConnection& peer)
{
    // The connections whose peers have left (or were dropped) let go of
    // what they held; once this returns, as the bus library's thread waits
    // for it now, and each second while there are connections, so that the
    // memory goes back when the last client goes.
    QMetaObject::invokeMethod(
        this, [this]() { ReleaseGonePeers(); }, Qt::QueuedConnection);
    QDBusConnection connection(peer);
    // The socket's own credentials, before any message: a peer of another
    // user is dropped whatever it would authenticate as; so is one past the
    // number of connections the window serves at once.
    LimitReceivedBytes(connection, kMaxReceivedBytes);
    if (ConnectionPeerUid(connection) != static_cast<long>(::getuid()) || m_peers.size() >= kMaxPeers ||
        !connection.registerVirtualObject(kAutomationObjectPath, PeerObject(m_connection), QDBusConnection::SingleNode))
    {
        QDBusConnection::disconnectFromPeer(connection.name());
        return;
    }
    if (!GiveBackAtConnectionEnd(connection, PeerObject(m_connection)))
        m_unwatchedPeers = true;
    m_peers.insert(connection.name());
    if (!m_peerSweep)
    {
        m_peerSweep = new QTimer(this);
        m_peerSweep->setInterval(1000);
        connect(m_peerSweep, &QTimer::timeout, this, &CAutomationBusServer::ReleaseGonePeers);
    }
    if (!m_peerSweep->isActive())
        m_peerSweep->start();
}

bool CAutomationBusServer::Start(QDBusConnection connection, QString& error)
{
    m_connection = connection;
    if (!connection.isConnected())
    {
        error = "there is no session bus: " + connection.lastError().message();
        return false;
    }
    if (!connection.registerVirtualObject(kAutomationObjectPath, this, QDBusConnection::SingleNode))
    {
        error = QString("the object %1 could not be registered").arg(kAutomationObjectPath);
        return false;
    }
    m_watcher = new QDBusServiceWatcher(this);
    m_watcher->setConnection(connection);
    m_watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &CAutomationBusServer::ClientGone);
    if (!connection.registerService(kAutomationBusName))
    {
        error = QString("the bus name %1 is owned by another process").arg(kAutomationBusName);
        connection.unregisterObject(kAutomationObjectPath);
        return false;
    }
    // The connection says nothing when its bus goes away: it is looked at
    // each second, and its loss told once.
    m_busCheck = new QTimer(this);
    m_busCheck->setInterval(1000);
    connect(m_busCheck, &QTimer::timeout, this,
            [this]()
            {
                if (m_connection.isConnected())
                    return;
                m_busCheck->stop();
                if (m_busLost)
                    m_busLost();
            });
    m_busCheck->start();
    return true;
}

QString CAutomationBusServer::InterfaceXml()
{
    QString xml = QString("  <interface name=\"%1\">\n").arg(kAutomationInterface);
    for (const AutomationMember& m : AutomationMembers())
    {
        if (m.property)
        {
            xml += QString("    <property name=\"%1\" type=\"%2\" access=\"%3\"/>\n")
                       .arg(m.name.GetString(), OutType(m.result), m.setter ? "readwrite" : "read");
            continue;
        }
        xml += QString("    <method name=\"%1\">\n").arg(m.name.GetString());
        // Each argument by its name (argN when it has none).
        auto name = [&m](size_t i)
        { return i < m.argNames.size() ? QString(m.argNames[i].GetString()) : QString("arg%1").arg(i + 1); };
        for (size_t i = 0; i < m.args.size(); ++i)
            if (m.args[i] != AutomationKind::TextOut)
                xml +=
                    QString("      <arg name=\"%1\" type=\"%2\" direction=\"in\"/>\n").arg(name(i), InType(m.args[i]));
        if (m.result != AutomationKind::None)
            xml += QString("      <arg name=\"result\" type=\"%1\" direction=\"out\"/>\n").arg(OutType(m.result));
        for (size_t i = 0; i < m.args.size(); ++i)
            if (m.args[i] == AutomationKind::TextOut || m.args[i] == AutomationKind::Variant)
                xml += QString("      <arg name=\"%1_out\" type=\"%2\" direction=\"out\"/>\n")
                           .arg(name(i), OutType(m.args[i]));
        xml += "    </method>\n";
    }
    xml += "    <method name=\"Invoke\">\n"
           "      <arg name=\"dispid\" type=\"i\" direction=\"in\"/>\n"
           "      <arg name=\"args\" type=\"av\" direction=\"in\"/>\n"
           "      <arg name=\"result\" type=\"v\" direction=\"out\"/>\n"
           "      <arg name=\"args_out\" type=\"av\" direction=\"out\"/>\n"
           "    </method>\n"
           "    <method name=\"GetIDsOfNames\">\n"
           "      <arg name=\"name\" type=\"s\" direction=\"in\"/>\n"
           "      <arg name=\"dispid\" type=\"i\" direction=\"out\"/>\n"
           "    </method>\n"
           "    <method name=\"GetPeerAddress\">\n"
           "      <arg name=\"address\" type=\"s\" direction=\"out\"/>\n"
           "    </method>\n"
           "    <method name=\"GetLastError\">\n"
           "      <arg name=\"reason\" type=\"s\" direction=\"out\"/>\n"
           "    </method>\n"
           "  </interface>\n";
    return xml;
}

QString CAutomationBusServer::introspect(const QString&) const
{
    return InterfaceXml();
}

bool CAutomationBusServer::AllowedCaller(const QDBusMessage& message, const QDBusConnection& connection)
{
    const QString sender = message.service();
    if (sender.isEmpty()) // a direct connection: accepted when its peer was of this user
        return m_peers.contains(connection.name());
    auto it = m_callerAllowed.find(sender);
    if (it == m_callerAllowed.end())
    {
        const QDBusReply<uint> uid = connection.interface()->serviceUid(sender);
        it = m_callerAllowed.emplace(sender, uid.isValid() && uid.value() == ::getuid()).first;
    }
    return it->second;
}

void CAutomationBusServer::NoteClient(const QString& name)
{
    if (name.isEmpty() || m_clients.contains(name))
        return;
    m_clients.insert(name);
    m_watcher->addWatchedService(name);
}

void CAutomationBusServer::ClientGone(const QString& name)
{
    m_callerAllowed.erase(name);
    ForgetRefusals(name);
    if (!m_clients.remove(name))
        return;
    m_watcher->removeWatchedService(name);
    if (m_clients.isEmpty())
        m_doc.FinalRelease();
}

bool CAutomationBusServer::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const QString iface = message.interface();
    const QString member = message.member();
    if (iface == "org.freedesktop.DBus.Introspectable" && member == "Introspect")
    {
        const QString xml = "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                            "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n" +
                            InterfaceXml() +
                            "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
                            "    <method name=\"Introspect\">\n"
                            "      <arg name=\"xml_data\" type=\"s\" direction=\"out\"/>\n"
                            "    </method>\n  </interface>\n"
                            "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
                            "    <method name=\"Get\">\n"
                            "      <arg name=\"interface_name\" type=\"s\" direction=\"in\"/>\n"
                            "      <arg name=\"property_name\" type=\"s\" direction=\"in\"/>\n"
                            "      <arg name=\"value\" type=\"v\" direction=\"out\"/>\n"
                            "    </method>\n"
                            "    <method name=\"Set\">\n"
                            "      <arg name=\"interface_name\" type=\"s\" direction=\"in\"/>\n"
                            "      <arg name=\"property_name\" type=\"s\" direction=\"in\"/>\n"
                            "      <arg name=\"value\" type=\"v\" direction=\"in\"/>\n"
                            "    </method>\n"
                            "    <method name=\"GetAll\">\n"
                            "      <arg name=\"interface_name\" type=\"s\" direction=\"in\"/>\n"
                            "      <arg name=\"values\" type=\"a{sv}\" direction=\"out\"/>\n"
                            "    </method>\n  </interface>\n"
                            "  <interface name=\"org.freedesktop.DBus.Peer\">\n"
                            "    <method name=\"Ping\"/>\n"
                            "    <method name=\"GetMachineId\">\n"
                            "      <arg name=\"machine_uuid\" type=\"s\" direction=\"out\"/>\n"
                            "    </method>\n  </interface>\n</node>\n";
        connection.send(message.createReply(xml));
        return true;
    }
    if (iface == "org.freedesktop.DBus.Peer")
        return false;
    if (!AllowedCaller(message, connection))
    {
        connection.send(message.createErrorReply(kAccessDenied, "calls from another user are refused"));
        return true;
    }
    QDBusMessage reply;
    if (iface == kPropertiesInterface)
        reply = Properties(message);
    else if (!iface.isEmpty() && iface != kAutomationInterface)
        reply = message.createErrorReply(kUnknownMethod, "unknown interface " + iface);
    else if (member == "Invoke")
        reply = CallInvoke(message, CallerKey(message, connection));
    else if (member == "GetPeerAddress")
    {
        QString error;
        const QString address = PeerAddress(error);
        reply = address.isEmpty() ? message.createErrorReply(kAutomationExceptionError,
                                                             "the direct connection could not be opened: " + error)
                                  : message.createReply(address);
    }
    else if (member == "GetLastError")
        reply = message.signature().isEmpty()
                    ? message.createReply(LastRefusal(CallerKey(message, connection)))
                    : message.createErrorReply(kInvalidArgs, "GetLastError takes no argument");
    else if (member == "GetIDsOfNames")
    {
        if (message.signature() != "s")
            reply = message.createErrorReply(kInvalidArgs, "GetIDsOfNames: argument 1 must be a text (s)");
        else
        {
            const CString name(message.arguments().value(0).toString().toUtf8().constData());
            const LONG dispid = GetAutomationIDOfName(name);
            reply = dispid == DISPID_UNKNOWN
                        ? message.createErrorReply(kUnknownMethod, "there is no member named " +
                                                                       message.arguments().value(0).toString())
                        : message.createReply(QVariant::fromValue(static_cast<int>(dispid)));
        }
    }
    else
    {
        const auto it = MethodIds().constFind(member);
        if (it == MethodIds().constEnd())
            reply = message.createErrorReply(kUnknownMethod, "there is no method named " + member);
        else
            reply = CallMember(message, it.value(), CallerKey(message, connection));
    }
    NoteClient(message.service());
    if (!message.isReplyRequired() && reply.type() != QDBusMessage::ErrorMessage)
        return true;
    connection.send(reply);
    return true;
}

QString CAutomationBusServer::CallerKey(const QDBusMessage& message, const QDBusConnection& connection)
{
    // A client of the bus by its unique name; one of a direct connection by
    // the connection's name (its messages carry no sender).
    return message.service().isEmpty() ? "peer:" + connection.name() : message.service();
}

void CAutomationBusServer::NoteRefusal(const QString& caller, const CString& refusal)
{
    const std::lock_guard<std::mutex> lock(m_refusalMutex);
    if (refusal.IsEmpty())
        m_lastRefusal.remove(caller);
    else
        m_lastRefusal.insert(caller, Text(refusal));
}

QString CAutomationBusServer::LastRefusal(const QString& caller)
{
    const std::lock_guard<std::mutex> lock(m_refusalMutex);
    return m_lastRefusal.value(caller);
}

void CAutomationBusServer::ForgetRefusals(const QString& caller)
{
    const std::lock_guard<std::mutex> lock(m_refusalMutex);
    m_lastRefusal.remove(caller);
}

QDBusMessage CAutomationBusServer::CallMember(const QDBusMessage& message, long dispid, const QString& caller)
{
    const AutomationMember& m = *FindAutomationMember(dispid);
    const QString expected = InSignature(m);
    const QVariantList in = message.arguments();
    const QString name = m.name.GetString();
    if (message.signature() != expected)
    {
        int given = 0;
        for (size_t i = 0; i < m.args.size(); ++i)
        {
            if (m.args[i] == AutomationKind::TextOut)
                continue;
            if (given >= in.size())
                return message.createErrorReply(kInvalidArgs, QString("%1 takes %2 argument(s) (%3), %4 given")
                                                                  .arg(name)
                                                                  .arg(expected.size())
                                                                  .arg(expected)
                                                                  .arg(in.size()));
            const QString type = BusTypeOf(in[given]);
            if (type != InType(m.args[i]))
                return message.createErrorReply(kInvalidArgs, QString("%1: argument %2 must be %3 (%4), not %5")
                                                                  .arg(name)
                                                                  .arg(i + 1)
                                                                  .arg(AutomationKindName(m.args[i]))
                                                                  .arg(InType(m.args[i]), type));
            ++given;
        }
        return message.createErrorReply(kInvalidArgs, QString("%1 takes %2 argument(s) (%3), %4 given")
                                                          .arg(name)
                                                          .arg(expected.size())
                                                          .arg(expected, QString::number(in.size())));
    }
    std::vector<COleVariant> args(m.args.size());
    int given = 0;
    for (size_t i = 0; i < m.args.size(); ++i)
    {
        if (m.args[i] == AutomationKind::TextOut)
            continue;
        if (!FromBus(in[given++], args[i]))
            return message.createErrorReply(
                kInvalidArgs,
                QString("%1: argument %2 holds a value that has no automation form").arg(name).arg(i + 1));
        if (m.args[i] == AutomationKind::Date)
            args[i].vt = VT_DATE;
    }
    COleVariant result;
    AutomationFailure failure;
    const HRESULT hr = InvokeAutomationMember(m_doc, dispid, AUTOMATION_METHOD, args, result, failure);
    NoteRefusal(caller, hr == S_OK ? failure.refusal : failure.text);
    if (hr != S_OK)
        return message.createErrorReply(ErrorName(failure.code), Text(failure.text));
    QVariantList out;
    if (m.result != AutomationKind::None)
        out.append(ResultToBus(m.result, result));
    for (size_t i = 0; i < m.args.size(); ++i)
    {
        if (m.args[i] == AutomationKind::TextOut)
            out.append(ToBus(args[i]));
        else if (m.args[i] == AutomationKind::Variant)
            out.append(QVariant::fromValue(QDBusVariant(ToBus(args[i]))));
    }
    return message.createReply(out);
}

QDBusMessage CAutomationBusServer::CallInvoke(const QDBusMessage& message, const QString& caller)
{
    if (message.signature() != "iav")
        return message.createErrorReply(kInvalidArgs, "Invoke takes a dispatch identifier (i) and the arguments (av)");
    const QVariantList in = message.arguments();
    const LONG dispid = in[0].toInt();
    std::vector<COleVariant> args;
    const QDBusArgument list = in[1].value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd())
    {
        COleVariant v;
        if (!FromBus(list.asVariant(), v))
            return message.createErrorReply(kInvalidArgs, "Invoke: an argument has no automation form");
        args.push_back(v);
    }
    list.endArray();
    COleVariant result;
    AutomationFailure failure;
    const HRESULT hr =
        InvokeAutomationMember(m_doc, dispid, AUTOMATION_METHOD | AUTOMATION_PROPERTYGET, args, result, failure);
    NoteRefusal(caller, hr == S_OK ? failure.refusal : failure.text);
    if (hr != S_OK)
        return message.createErrorReply(ErrorName(failure.code), Text(failure.text));
    QVariantList outArgs;
    for (const COleVariant& a : args)
        outArgs.append(ToBus(a));
    return message.createReply(
        QVariantList{QVariant::fromValue(QDBusVariant(ToBus(result))), QVariant::fromValue(outArgs)});
}

QDBusMessage CAutomationBusServer::Properties(const QDBusMessage& message)
{
    const QVariantList in = message.arguments();
    const QString member = message.member();
    auto get = [&](const QString& property, QVariant& value) -> bool
    {
        const LONG dispid = GetAutomationIDOfName(CString(property.toUtf8().constData()));
        const AutomationMember* m = FindAutomationMember(dispid);
        if (!m || !m->property || m->name != CString(property.toUtf8().constData()))
            return false;
        std::vector<COleVariant> none;
        COleVariant result;
        AutomationFailure failure;
        InvokeAutomationMember(m_doc, dispid, AUTOMATION_PROPERTYGET, none, result, failure);
        value = ResultToBus(m->result, result);
        return true;
    };
    if (member == "Get" && message.signature() == "ss")
    {
        QVariant value;
        if (in[0].toString() != kAutomationInterface || !get(in[1].toString(), value))
            return message.createErrorReply(kInvalidArgs, "there is no property " + in[1].toString());
        return message.createReply(QVariant::fromValue(QDBusVariant(value)));
    }
    if (member == "GetAll" && message.signature() == "s")
    {
        QVariantMap all;
        for (const char* name : {"UserControl", "ProcessID"})
        {
            QVariant value;
            get(name, value);
            all.insert(name, value);
        }
        return message.createReply(QVariant::fromValue(all));
    }
    if (member == "Set" && message.signature() == "ssv")
    {
        const QString property = in[1].toString();
        const LONG dispid = GetAutomationIDOfName(CString(property.toUtf8().constData()));
        const AutomationMember* m = FindAutomationMember(dispid);
        if (in[0].toString() != kAutomationInterface || !m || !m->property)
            return message.createErrorReply(kInvalidArgs, "there is no property " + property);
        if (!m->setter)
            return message.createErrorReply("org.freedesktop.DBus.Error.PropertyReadOnly",
                                            property + " is a read-only property");
        std::vector<COleVariant> args(1);
        if (!FromBus(in[2], args[0]))
            return message.createErrorReply(kInvalidArgs, property + ": the value has no automation form");
        COleVariant result;
        AutomationFailure failure;
        if (InvokeAutomationMember(m_doc, dispid, AUTOMATION_PROPERTYPUT, args, result, failure) != S_OK)
            return message.createErrorReply(ErrorName(failure.code), Text(failure.text));
        return message.createReply();
    }
    return message.createErrorReply(kUnknownMethod, "unknown method " + member + " of " + kPropertiesInterface);
}

// ---- Bus activation ------------------------------------------------------------------

namespace
{
QString ServiceFile(const QString& dataHome)
{
    return QDir(dataHome).filePath(QString("dbus-1/services/%1.service").arg(kAutomationBusName));
}
} // namespace

bool WriteAutomationServiceFile(const QString& dataHome, const QString& program, QString& error)
{
    const QString path = ServiceFile(dataHome);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    {
        error = "the folder of " + path + " could not be made";
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
    {
        error = path + ": " + file.errorString();
        return false;
    }
    const QString text = QString("[D-BUS Service]\nName=%1\nExec=%2 /Automation\n")
                             .arg(kAutomationBusName, QFileInfo(program).absoluteFilePath());
    file.write(text.toUtf8());
    if (!file.commit())
    {
        error = path + ": " + file.errorString();
        return false;
    }
    return true;
}

bool RemoveAutomationServiceFile(const QString& dataHome, QString& error)
{
    const QString path = ServiceFile(dataHome);
    if (QFile::exists(path) && !QFile::remove(path))
    {
        error = path + " could not be removed";
        return false;
    }
    return true;
}

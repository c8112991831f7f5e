// The document's automation members on the session bus: the bus name made
// from the ProgID, one object whose interface has a method per member, the
// binding by number (Invoke, GetIDsOfNames), the two properties, refusal of
// callers of another Unix user, and the final release when the last client
// that called a member leaves the bus.
//
// GetLastError answers why the caller's last member call answered its
// failure value (FALSE, -1, 0, an empty text, or nothing for a member without
// a result): "OpenModel: there is no folder ...", empty when that call did
// what it was asked.
//
// A client that asks (GetPeerAddress) gets the address of a direct
// connection: a private server socket of this program in the user's runtime
// folder (a folder of mode 0700, the socket 0600), where the same object
// answers the same members without the bus daemon between. A peer of
// another Unix user is disconnected as it connects, and so is one past the
// number of connections served at once. What the connections hold (calls
// read ahead, calls waiting, replies not read) is bounded for each and for
// all together; the memory of a connection goes back when its peer leaves.
//
// Bus name "QuorWin.Document", object "/QuorWin/Document", interface
// "QuorWin.Document". Types: text s, short n, long i, double d, BOOL b, DATE
// d (an OLE date), BSTR* an out s, VARIANT* an in v and an out v; arrays in
// a variant are av (one dimension) or aav (two, rows first) of variants, and
// an empty VARIANT is an empty av. A method's out arguments are its result
// (when it has one), then its BSTR* and VARIANT* arguments in order.
#pragma once

#include "platform/afx/String.h"
#include "platform/os/OwnedFolder.h"
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

class CDocumentAutomation;
class QDBusServer;
class QDBusServiceWatcher;

inline constexpr const char* kAutomationBusName = "QuorWin.Document";
inline constexpr const char* kAutomationObjectPath = "/QuorWin/Document";
inline constexpr const char* kAutomationInterface = "QuorWin.Document";
// The error of a member's user exception (the dispatch exception).
inline constexpr const char* kAutomationExceptionError = "QuorWin.Document.Error.Exception";

class CAutomationBusServer : public QDBusVirtualObject
{
    Q_OBJECT
public:
    explicit CAutomationBusServer(CDocumentAutomation& doc, QObject* parent = nullptr);
    ~CAutomationBusServer() override;

    // Registers the object and claims the bus name on the connection; FALSE
    // with the reason (no bus, the name owned by another process).
    bool Start(QDBusConnection connection, QString& error);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // The interface's introspection data (for tests and the listing).
    static QString InterfaceXml();

    // The address of the direct connection, its server started on the first
    // request; empty with the reason when it cannot be opened.
    QString PeerAddress(QString& error);

    // Called once when the bus connection closes (the bus has gone): no
    // client can reach the object any more.
    void SetBusLost(std::function<void()> lost) { m_busLost = std::move(lost); }

private:
    void PeerConnected(const QDBusConnection& peer);
    // Lets go of the direct connections whose peers have left.
    void ReleaseGonePeers();
    bool AllowedCaller(const QDBusMessage& message, const QDBusConnection& connection);
    void NoteClient(const QString& name);
    void ClientGone(const QString& name);
    QDBusMessage CallMember(const QDBusMessage& message, long dispid, const QString& caller);
    QDBusMessage CallInvoke(const QDBusMessage& message, const QString& caller);
    // Why each client's last member call answered its failure value (empty
    // when it did not), for GetLastError; the status members write it from
    // the bus library's thread too.
    static QString CallerKey(const QDBusMessage& message, const QDBusConnection& connection);
    void NoteRefusal(const QString& caller, const CString& refusal);
    QString LastRefusal(const QString& caller);
    void ForgetRefusals(const QString& caller);
    QDBusMessage Properties(const QDBusMessage& message);

    CDocumentAutomation& m_doc;
    QDBusConnection m_connection;
    QDBusServiceWatcher* m_watcher = nullptr;
    QSet<QString> m_clients;
    std::map<QString, bool> m_callerAllowed; // by unique name: never reused on a bus
    std::unique_ptr<QDBusServer> m_peerServer;
    COwnedFolder m_ownedFolder; // the socket's folder, locked while this window lives
    QString m_peerFolder;
    QSet<QString> m_peers;         // the names of the accepted direct connections
    bool m_unwatchedPeers = false; // a connection whose memory the sweep gives back
    std::function<void()> m_busLost;
    std::mutex m_refusalMutex;
    QHash<QString, QString> m_lastRefusal;
    QTimer* m_busCheck = nullptr;
    QTimer* m_peerSweep = nullptr;
};

// The bus activation file "<data home>/dbus-1/services/QuorWin.Document.service"
// that starts the program with /Automation; removed again by the second.
bool WriteAutomationServiceFile(const QString& dataHome, const QString& program, QString& error);
bool RemoveAutomationServiceFile(const QString& dataHome, QString& error);

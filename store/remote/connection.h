#pragma once
// The program's end of the link to `hoteldb serve` on the server: the ssh
// client started as a child process, one request at a time, each with a time
// limit. A link that drops, answers too late or sends what is not a message
// of the protocol is closed, and the next request connects again.
#include "store/remote/address.h"
#include "store/remote/protocol.h"

#include <QProcess>
#include <memory>

namespace store::remote {

class Connection {
public:
    // program names the saves in the server's history ("Editor").
    Connection(SshAddress address, QString program, Launch launch);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The time limits: for connecting (ssh's own authentication included),
    // and for each answer.
    void setTimeLimits(int connectMs, int answerMs);

    const SshAddress& address() const { return address_; }

    // Connects now, when not connected; nothing on success, else why. A
    // request given goes with the hello, in its round trip, and its answer
    // comes in answer (when connected here; not when the link was already
    // there).
    std::optional<QString> connect(const std::optional<Request>& along = std::nullopt,
                                   std::optional<Reply>* answer = nullptr);

    // The answer to request (its id is set here); nothing, with why in
    // error, when the link could not carry it. lost, when given, is set when
    // the request may have reached the server but no answer came back.
    std::optional<Reply> call(Request request, QString* error, bool* lost = nullptr);

    // "The connection to HOST was lost"
    QString lostWords() const;

    // Ends the link now (the server's input ends with it); the next request
    // connects again.
    void drop() { close(); }

    // Which session with the server this is: counted up at each connect,
    // so that what the server keeps for a session (a save under way) is
    // known to be gone with it.
    int session() const { return process_ ? session_ : 0; }

private:
    std::optional<Reply> exchange(const Request& request, QString* error, bool* lost);
    // A request sent (its id set here), and its answer awaited.
    Request send(const Request& request);
    std::optional<Reply> receive(const Request& sent, QString* error, bool* lost);
    void close();
    QString whyEnded() const;

    SshAddress address_;
    QString program_;
    Launch launch_;
    int connectMs_ = 30000;
    int answerMs_ = 120000;
    std::unique_ptr<QProcess> process_;
    FrameReader reader_;
    qint64 nextId_ = 1;
    int session_ = 0;
    qint64 server_ = 0; // the server process of the last session, as its hello said
    QString ended_;     // why the process ended, when it did during the last request
};

} // namespace store::remote

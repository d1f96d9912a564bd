#include "store/remote/connection.h"

#include <QDeadlineTimer>
#include <QThread>

namespace store::remote {
namespace {

// The end of what ssh said on its standard error, for the operator.
constexpr qsizetype kErrorTail = 2000;

// The exit status of a shell that found no such command.
constexpr int kCommandNotFound = 127;

} // namespace

Connection::Connection(SshAddress address, QString program, Launch launch)
    : address_(std::move(address)), program_(std::move(program)), launch_(std::move(launch))
{
}

Connection::~Connection()
{
    close();
}

void Connection::setTimeLimits(int connectMs, int answerMs)
{
    connectMs_ = connectMs;
    answerMs_ = answerMs;
}

QString Connection::lostWords() const
{
    return QStringLiteral("The connection to %1 was lost").arg(address_.host);
}

void Connection::close()
{
    if (!process_)
        return;
    process_->closeWriteChannel();
    if (!process_->waitForFinished(1000)) {
        process_->kill();
        process_->waitForFinished(1000);
    }
    process_.reset();
    reader_ = FrameReader();
}

QString Connection::whyEnded() const
{
    QString said = QString::fromLocal8Bit(process_->readAllStandardError()).trimmed();
    if (said.size() > kErrorTail)
        said = said.right(kErrorTail);
    if (process_->state() == QProcess::NotRunning && process_->exitCode() == kCommandNotFound)
        return QStringLiteral("hoteldb was not found on %1 (install it there, or name it with "
                              "%2). The command tried: %3")
            .arg(address_.host, QLatin1String(kRemoteHoteldbVariable), launch_.shown());
    return said.isEmpty() ? QStringLiteral("The command tried: %1").arg(launch_.shown())
                          : QStringLiteral("%1 (the command tried: %2)").arg(said, launch_.shown());
}

std::optional<QString> Connection::connect(const std::optional<Request>& along,
                                           std::optional<Reply>* answer)
{
    if (process_)
        return std::nullopt;
    process_ = std::make_unique<QProcess>();
    // The link is worked by waiting on the process (waitFor...), on
    // whichever thread calls (the windows read on threads of their own),
    // never by an event loop's notices: the process belongs to a thread
    // that runs none, so that no event loop holds notices of it that
    // another thread ends.
    static QThread noEventLoop;
    process_->moveToThread(&noEventLoop);
    process_->setProgram(launch_.program);
    process_->setArguments(launch_.arguments);
    process_->start();
    if (!process_->waitForStarted(connectMs_)) {
        const QString why = QStringLiteral("%1 could not be started: %2")
                                .arg(launch_.program, process_->errorString());
        process_.reset();
        return why;
    }
    Request hello;
    hello.kind = Kind::Hello;
    hello.program = program_;
    // A session before this one ended with its link: its server is waited
    // for, so that a save it had under way is settled there first.
    hello.after = server_;
    const int answerMs = answerMs_;
    answerMs_ = connectMs_;
    QString error;
    ended_.clear();
    const Request sentHello = send(hello);
    const std::optional<Request> sentAlong =
        along ? std::optional<Request>(send(*along)) : std::nullopt;
    const std::optional<Reply> reply = receive(sentHello, &error, nullptr);
    answerMs_ = answerMs;
    if (!reply || !reply->ok) {
        const QString why = QStringLiteral("No connection to %1 could be made. %2")
                                .arg(address_.url(), reply               ? reply->error
                                                     : !ended_.isEmpty() ? ended_
                                                                         : error);
        close();
        return why;
    }
    ++session_;
    server_ = reply->server;
    if (sentAlong) {
        std::optional<Reply> got = receive(*sentAlong, &error, nullptr);
        if (!got)
            return QStringLiteral("No connection to %1 could be made. %2")
                .arg(address_.url(), error);
        if (answer)
            *answer = std::move(got);
    }
    return std::nullopt;
}

std::optional<Reply> Connection::call(Request request, QString* error, bool* lost)
{
    if (lost)
        *lost = false;
    if (const std::optional<QString> why = connect()) {
        if (error)
            *error = *why;
        return std::nullopt;
    }
    return exchange(request, error, lost);
}

Request Connection::send(const Request& given)
{
    Request request = given;
    request.id = nextId_++;
    process_->write(frame(toCbor(request)));
    return request;
}

std::optional<Reply> Connection::exchange(const Request& request, QString* error, bool* lost)
{
    return receive(send(request), error, lost);
}

std::optional<Reply> Connection::receive(const Request& request, QString* error, bool* lost)
{
    const auto fail = [&](const QString& why, bool mayHaveReached) -> std::optional<Reply> {
        if (error)
            *error = why;
        if (lost)
            *lost = mayHaveReached;
        close();
        return std::nullopt;
    };
    const QDeadlineTimer deadline(answerMs_);
    for (;;) {
        reader_.append(process_->readAllStandardOutput());
        if (std::optional<QByteArray> message = reader_.nextBody()) {
            QString why;
            std::optional<Reply> reply = replyOf(*message, request.kind, &why);
            if (!reply || reply->id != request.id)
                return fail(QStringLiteral("%1: the server sent what is no answer (%2).")
                                .arg(lostWords(),
                                     why.isEmpty() ? QStringLiteral("not this request's") : why),
                            true);
            return reply;
        }
        if (reader_.failed())
            return fail(QStringLiteral("%1: %2").arg(lostWords(), reader_.error()), true);
        if (process_->state() == QProcess::NotRunning) {
            ended_ = whyEnded();
            return fail(QStringLiteral("%1. %2").arg(lostWords(), ended_), true);
        }
        if (deadline.hasExpired())
            return fail(QStringLiteral("%1: no answer came within %2 seconds.")
                            .arg(lostWords())
                            .arg(answerMs_ / 1000),
                        true);
        if (!process_->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            process_->waitForFinished(0); // notes an end that came meanwhile
    }
}

} // namespace store::remote

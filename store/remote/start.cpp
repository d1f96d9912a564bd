#include "store/remote/start.h"

namespace store::remote {

RemoteStart::RemoteStart(const SshAddress& address, const QString& program)
    : tree_(address, program,
            sshLaunch(address, qEnvironmentVariable(kSshVariable),
                      qEnvironmentVariable(kRemoteHoteldbVariable))),
      attached_(tree_)
{
}

std::unique_ptr<RemoteStart> RemoteStart::open(const QString& root, const QString& program,
                                               QString& error)
{
    error.clear();
    if (!isSshUrl(root))
        return nullptr;
    const std::optional<SshAddress> address = parseSshUrl(root, &error);
    if (!address)
        return nullptr;
    std::unique_ptr<RemoteStart> start(new RemoteStart(*address, program));
    if (const std::optional<QString> why = start->tree_.connect()) {
        error = *why;
        return nullptr;
    }
    return start;
}

} // namespace store::remote

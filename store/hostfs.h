#pragma once
// Details of the host file system that the store's own units share; no
// window and no other library includes this.
#include <QString>

namespace store::detail {

// What is at a host path (links followed), from one look at the disk.
enum class HostKind { Nothing, File, Folder, Other };

// In diskio.cpp.
HostKind hostKind(const QString& hostFile);

// The host path of a path already known not to be there under its exact
// name; empty when it names nothing at all. In paths.cpp.
QString hostPathOfMissing(const QString& path);

} // namespace store::detail

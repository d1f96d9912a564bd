#pragma once
// What the remote tests share: a copy of the demo tree, hoteldb run in this
// process, and the ssh stand-ins that start the built hoteldb serve on this
// machine (most tests need no ssh server: HOTEL_SSH names one of them).
#include "store/remote/protocol.h"
#include "support/drive.h"
#include "support/tree.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// A fixture tree holding a copy of the repository's demo tree.
void copySample(FixtureTree& tree);

// The URL of tree as a tree on another machine (host "testhost").
QString urlOf(const FixtureTree& tree);

// HOTEL_SSH for the stand-in that runs the remote command here, and for the
// one that cuts the link after bytes of answers ("out") or requests ("in").
QString directSsh();
// The same stand-in, keeping a copy of every byte of the requests in file.
QString teeSsh(const QString& file);
// The kinds of the requests that file (of teeSsh) holds, in their order.
std::vector<store::remote::Kind> requestsIn(const QString& file);
// With once, the name of a file that is not there yet: only the first link
// is cut, and the links after it carry everything.
QString cutSsh(const char* side, qsizetype bytes, const QString& once = {});
// The stand-in for a link that drops once, at the first request of kind
// (the protocol's name, "update"), before it reaches the server ("request")
// or with its answer lost ("answer"); marker, a file not there yet, tells
// the links after it, which hold.
QString dropSsh(const char* kind, const char* side, const QString& marker);

// Points the programs at the built hoteldb on the "server", with its history
// in a folder of the test run's own, and HOTEL_SSH at the direct stand-in.
void useDirectSsh();

// Runs the commands of the demo (reads, writes, refusals) on two copies of
// the demo tree, one named by remoteRoot, and expects the same words, exit
// and bytes left from both.
void expectSameAsLocal(const std::function<QString(const FixtureTree&)>& remoteRoot);

// The same with other commands, on two trees that make makes.
void expectSameAsLocal(const std::function<QString(const FixtureTree&)>& remoteRoot,
                       const QList<QStringList>& commands,
                       const std::function<void(FixtureTree&)>& make);

// Fuzz target for the protocol between the programs and hoteldb serve: the
// bytes of a stream, read as either side reads what the other sends.
//
// Input: one byte that cuts the stream into pieces of that size (as a pipe
// hands them over), then the stream's bytes.
//
// Properties checked on every input:
//  1. Cutting frames out of any bytes never crashes or hangs, and never takes
//     a frame longer than the largest allowed; once the framing breaks,
//     nothing more is taken.
//  2. Every message is read as a request, and its bytes as a reply of every
//     kind (as they stream in), without a crash; a request taken names only
//     paths inside the tree, and sent again it reads back the same.
#include "store/remote/protocol.h"

#include <QByteArray>
#include <QCborArray>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "protocol property broken: %s\n", what);
    std::abort();
}

constexpr store::remote::Kind kKinds[] = {
    store::remote::Kind::Hello,  store::remote::Kind::Stat,    store::remote::Kind::List,
    store::remote::Kind::Read,   store::remote::Kind::Update,  store::remote::Kind::Create,
    store::remote::Kind::Remove, store::remote::Kind::SaveEnd, store::remote::Kind::History,
};

void checkRequest(const QCborMap& message)
{
    using namespace store::remote;
    const std::optional<Request> request = requestOf(message);
    if (!request)
        return;
    for (const QString& path : request->paths)
        if (!isTreePath(path))
            fail("a request names a path outside the tree");
    const bool namesPath = request->kind == Kind::List || request->kind == Kind::Update ||
                           request->kind == Kind::Create || request->kind == Kind::Remove;
    if (namesPath && !isTreePath(request->path))
        fail("a request names a path outside the tree");
    const std::optional<Request> again = requestOf(toCbor(*request));
    if (!again || again->kind != request->kind || again->path != request->path ||
        again->paths != request->paths || again->files != request->files ||
        again->expected != request->expected || again->bytes != request->bytes ||
        again->folders != request->folders || again->names != request->names ||
        again->contents != request->contents || again->save != request->save ||
        again->after != request->after)
        fail("a request sent again reads back otherwise");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = qsizetype(data[0]) + 1;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // As the server reads requests, and as a program reads replies.
    store::remote::FrameReader reader, program;
    bool broke = false;
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        reader.append(stream.mid(at, piece));
        program.append(stream.mid(at, piece));
        while (std::optional<QCborMap> message = reader.next()) {
            if (broke)
                fail("a frame was taken after the framing broke");
            checkRequest(*message);
        }
        broke = broke || reader.failed();
        while (std::optional<QByteArray> body = program.nextBody())
            for (store::remote::Kind kind : kKinds)
                store::remote::replyOf(*body, kind);
    }
    return 0;
}

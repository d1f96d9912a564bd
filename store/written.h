#pragma once
// What a write to the tree gives back: whether every byte was stored and,
// when not, why, in the system's words ("No space left on device") or ours
// ("The file is read-only."). Converts to bool, so "if (!writeIni(...))"
// reads as before; a caller that tells the operator has the reason in hand.
#include <QString>

namespace store {

struct Written {
    bool ok = false;
    QString reason; // empty when ok

    operator bool() const { return ok; }

    static Written done() { return {true, {}}; }
    static Written failed(QString why) { return {false, std::move(why)}; }
};

} // namespace store

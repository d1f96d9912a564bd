#pragma once
// A seam in the store's disk layer for tests: the next replacements of a
// file fail the way a full disk, a failing sync or a failing rename makes
// them fail, without a real full disk. The programs never set it.
#include <QtGlobal>

namespace store::diskio {

enum class Fault {
    None,
    NoSpace,     // every write() fails with ENOSPC once `afterBytes` bytes are written
    SyncFails,   // fsync() of the temporary file fails with EIO
    RenameFails, // the swap (exchange or rename) with the file fails with EIO
    NoExchange,  // the file system cannot exchange two files (as some cannot): EINVAL
};

struct FaultPlan {
    Fault fault = Fault::None;
    qint64 afterBytes = 0; // for NoSpace: the bytes each replacement still gets
    int passing = 0;       // replacements that go through untouched before the fault starts
};

// Sets the plan for every following replacement in this process.
void setFaultPlan(const FaultPlan& plan);

// Sets a plan for as long as it lives, then clears it.
class ScopedFault {
public:
    explicit ScopedFault(const FaultPlan& plan) { setFaultPlan(plan); }
    ~ScopedFault() { setFaultPlan({}); }
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;
};

} // namespace store::diskio

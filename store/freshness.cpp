/*
 * Settles one field by comparing exact text; the first test that holds decides.
 */
#include "store/freshness.h"

namespace store {

FieldSave fieldSave(const QString& loaded, const QString& shown, const QString& stored)
{
    if (stored == loaded || stored == shown)
        return FieldSave::Write;
    if (shown == loaded)
        return FieldSave::KeepStored;
    // All three differ here, as with 5, 7 and 9.
    return FieldSave::Ask;
}

} // namespace store

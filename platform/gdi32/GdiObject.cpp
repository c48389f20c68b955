/*
 * Keeps the process-wide table behind HGDIOBJ handles and can clear it of everything except stock
 * objects, iterating over a snapshot while removing.
 */
#include "platform/gdi32/GdiObject.h"

namespace qvet::platform {

HandleTable<GdiObject>& gdiObjects()
{
    static HandleTable<GdiObject>* table = new HandleTable<GdiObject>;
    return *table;
}

void deleteAllGdiObjects()
{
    for (const auto& [handle, object] : gdiObjects().snapshot()) {
        if (!object->isStock()) {
            gdiObjects().remove(handle);
        }
    }
}

} // namespace qvet::platform

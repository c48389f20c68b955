#pragma once

#include "IRyTableStore.h"

#include <cstdint>

class CRyWorld;

// Turns texture resources into bound OpenGL textures, per share group of
// the rendering device (the pixel-format index of the WGL contexts that
// share lists and textures). One row per (share group, resource) keeps the
// texture name and the resource's change count at the last upload; a bind
// uploads only what is new to the group or has changed since.
//
// Textures are square powers of two from 16 to 1024, resampled by nearest
// source pixel and, unless the resource asks for nearest filtering, given a
// full mipmap chain of 2 x 2 box filters.
class CRyRenderingDeviceTextureManager {
public:
    // Columns of the texture table.
    enum { COLUMN_GROUP = 0, COLUMN_RESOURCE = 1, COLUMN_NAME = 2, COLUMN_CHANGE = 3 };
    enum { SMALLEST_SIZE = 16, LARGEST_SIZE = 1024 };
    // The resource's filter mode that asks for nearest filtering and one level.
    enum { FILTER_NEAREST = 1 };

#pragma pack(push, 1)
    struct texturerow_t {
        std::int32_t shareGroup;
        std::int32_t resourceId;
        std::int32_t textureName;
        std::int32_t changeCount;
    };
#pragma pack(pop)
    // The texture table's column list: four int32 columns.
    static const int ROW_COLUMNS[];

    explicit CRyRenderingDeviceTextureManager(int worldId);
    ~CRyRenderingDeviceTextureManager();

    CRyRenderingDeviceTextureManager(const CRyRenderingDeviceTextureManager&) = delete;
    CRyRenderingDeviceTextureManager& operator=(const CRyRenderingDeviceTextureManager&) = delete;

    // False when the host refused the table or one of its indexes.
    bool isValid() const;

    // Destroys the indexes and the table; later binds fail.
    void release();

    // Binds the texture of the resource in the group's current GL context,
    // uploading it first when the group has none or the resource changed.
    // True when the bound texture holds the resource's pixels.
    bool bindTexture(int shareGroup, int resourceId);

    // Deletes every texture of the group and forgets its rows. The group's
    // GL context (or one sharing with it) must be current.
    void deleteShareGroup(int shareGroup);

    // The texture edge for an image: the largest power of two from 16 to
    // 1024 not above the longer side (16 for anything smaller).
    static int powerOfTwoSize(int width, int height);

    // Nearest-pixel resampling of a width x height image of format 2 (RGB)
    // or 3 (RGBA) into a targetWidth x targetHeight one: target pixel j of a
    // row takes source column floor((2j + 1) * width / (2 * targetWidth)),
    // rows likewise. False, with an error report, for other formats.
    static bool resampleNearest(int format, int width, int height, const std::uint8_t* source, int targetWidth,
                                int targetHeight, std::uint8_t* target);

    // One mipmap step in place: each channel of output pixel (j, i) is
    // (p(2j, 2i) + p(2j + 1, 2i) + p(2j, 2i + 1) + p(2j + 1, 2i + 1) + 2) >> 2,
    // written in rows of width / 2 pixels from the start of the buffer.
    // False, with an error report, for formats other than 2 and 3.
    static bool halveImage(int format, std::uint8_t* pixels, int width, int height);

private:
    // Fetches, resamples and uploads the resource's pixels into the texture
    // bound under textureName; false when nothing was uploaded.
    bool loadTexture(class IRyResourceTexture* texture, std::uint32_t textureName);
    // The world of the device, looked up once: a world outlives every
    // object in it, so also the device that owns this manager.
    CRyWorld* world();
    void reportGlError(int line) const;

    std::int32_t m_worldId;
    CRyWorld* m_world;
    RyTableHandle m_table;
    RyTableHandle m_groupAndName;
    RyTableHandle m_groupAndResource;
};

// What a WGL record hands the drawing side: binds textures for the record's
// share group. Its one virtual operation is slot 0 of its table.
class CRyRenderingDeviceTextureManagerProxy final {
public:
    CRyRenderingDeviceTextureManagerProxy(CRyRenderingDeviceTextureManager& manager, int shareGroup);

    virtual bool bindTexture(int resourceId);  // slot 0

    int shareGroup() const { return m_shareGroup; }

private:
    CRyRenderingDeviceTextureManager& m_manager;
    std::int32_t m_shareGroup;
};

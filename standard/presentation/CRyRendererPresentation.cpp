/*
 * Exposes presentations, materials and state blocks to callers by forwarding each request to one
 * store shared by the whole process, adding this renderer's world id wherever the store needs it.
 * Setters hand the store a small function that edits one property; getters copy the pair's
 * properties out and pick one field. Renderer contexts instead look up index handles first and
 * then query through them. The store is opened by the first renderer to be counted and closed when
 * the last counted one is destroyed. Checks made here answer 0 for success and 1 for failure.
 */
#include "standard/presentation/CRyRendererPresentation.h"

#include "BRyRuntime.h"
#include "IRyResourceTexture.h"
#include "core/CRyModuleHost.h"
#include "core/CRyWorld.h"
#include "standard/presentation/CRyPresentationStore.h"
#include "standard/resources/RyTexel.h"

#include <cstring>

namespace {

// Worlds are used through BRyWorld only, so that nothing here needs the
// library's own world class beyond the conversion.
//
// The store and the worlds it hangs presentation nodes under outlive any one
// renderer, so both are reached through the runtime the store was opened
// with rather than through a renderer.
class RuntimeWorlds : public IRyPresentationWorlds {
public:
    // Null disconnects the lookup, after which worldNode finds no world.
    void setRuntime(BRyRuntime* runtime) { m_runtime = runtime; }

    CRyDebugNode* worldNode(int worldId) override
    {
        BRyWorld* world = m_runtime != nullptr ? m_runtime->findWorld(worldId) : nullptr;
        return world != nullptr ? world->debugNode() : nullptr;
    }

private:
    // Borrowed, not owned: set by the renderer that opens the store and cleared after the store
    // closes.
    BRyRuntime* m_runtime = nullptr;
};

CRyPresentationStore s_store;
RuntimeWorlds s_worlds;
// Counts only renderers whose constructor ran to its end, so a refused renderer neither keeps the
// store open nor closes it.
int s_liveRenderers = 0;

// Copies the four bytes in memory order, without swapping. On a little-endian host 0x44332211 is
// stored as 11, 22, 33, 44, so the lowest byte becomes element 0.
void copyColor(std::uint8_t* destination, const std::uint32_t* color)
{
    std::memcpy(destination, color, 4);
}

} // namespace

// Each early return leaves m_counted false, which is what isValid reports and what tells the
// destructor to leave the shared count alone.
CRyRendererPresentation::CRyRendererPresentation(BRyRuntime* runtime, int id, int worldId)
    : BRyRenderer(hostServices(runtime), SUBTYPE, id, worldId), m_runtime(runtime)
{
    // The base check is named explicitly because this class's own isValid reads m_counted, which
    // is still false here and would refuse every renderer.
    if (runtime == nullptr || !BRyExtensionObject::isValid()) {
        return;
    }
    if (s_liveRenderers == 0) {
        // The runtime is set before opening because the store is given s_worlds and may only find
        // worlds through it.
        s_worlds.setRuntime(runtime);
        if (!s_store.open(runtime->crt(), runtime->tables(), runtime->pool(), &s_worlds)) {
            return;
        }
    }
    ++s_liveRenderers;
    m_counted = true;
}

CRyRendererPresentation::~CRyRendererPresentation()
{
    // m_counted is tested first, so the decrement is skipped for a renderer that was never
    // counted. With two counted renderers, the first to go takes the count from 2 to 1 and leaves
    // the store open; the second reaches 0 and closes it.
    if (m_counted && --s_liveRenderers == 0) {
        // Closing comes before clearing the runtime, so that worlds can still be found while the
        // store shuts down.
        s_store.close();
        s_worlds.setRuntime(nullptr);
    }
}

bool CRyRendererPresentation::isValid() const
{
    return m_counted;
}

int CRyRendererPresentation::liveCount()
{
    return s_liveRenderers;
}

IRyCRT* CRyRendererPresentation::crt() const
{
    return hostServices(m_runtime);
}

IRyRendererInterface* CRyRendererPresentation::getInterface(int interfaceType)
{
    if (interfaceType == IRyRendererInterfacePresentation::INTERFACE_ID) {
        // The cast picks the interface base, whose address may differ from the renderer's own
        // because it is a further base class.
        return static_cast<IRyRendererInterfacePresentation*>(this);
    }
    // An unknown interface type is reported to the host, if there is one, and answered with null.
    if (crt() != nullptr) {
        crt()->error(__FILE__, __LINE__);
    }
    return nullptr;
}

int CRyRendererPresentation::createPresentation(int* p, const char* file, int line)
{
    return s_store.createPresentation(worldId(), p, file, line);
}

int CRyRendererPresentation::deletePresentation(int p)
{
    return s_store.deletePresentation(worldId(), p);
}

// Only hands out an id: no pair is written here, and neither world nor presentation is involved.
// The two trailing arguments are ignored.
int CRyRendererPresentation::createMaterial(int* m, int, int)
{
    if (m == nullptr) {
        return 1;
    }
    *m = CRyPresentationStore::nextMaterialId();
    return 0;
}

int CRyRendererPresentation::reservedSlot4(int, int)
{
    return 0;
}

// Common path of the on/off setters. The flag indexes the array directly with no range check, so
// callers must pass a RyMaterialFlag value; the byte is passed on as given, not reduced to 0 or 1.
int CRyRendererPresentation::setFlag(int p, int m, int s, int flag, std::uint8_t on)
{
    // Definitions are shared by pairs with equal properties, so the edit goes to the store as a
    // function instead of being written to a definition row from here.
    return s_store.changeMaterial(worldId(), p, m, s,
                                  [flag, on](RyMaterialProperties& properties) { properties.flags[flag] = on; });
}

int CRyRendererPresentation::setMaterialColor(int p, int m, int s, const std::uint32_t* color)
{
    if (color == nullptr) {
        return 1;
    }
    return s_store.changeMaterial(worldId(), p, m, s,
                                  [color](RyMaterialProperties& properties) { copyColor(properties.color, color); });
}

int CRyRendererPresentation::setMaterialDynamicClipping(int p, int m, int s, std::uint8_t on)
{
    return setFlag(p, m, s, RY_MATERIAL_DYNAMIC_CLIPPING, on);
}

int CRyRendererPresentation::setMaterialForceVisibility(int p, int m, int s, std::uint8_t on)
{
    return setFlag(p, m, s, RY_MATERIAL_FORCE_VISIBILITY, on);
}

int CRyRendererPresentation::setMaterialDetailMaterial(int p, int m, int s, std::uint8_t on)
{
    return setFlag(p, m, s, RY_MATERIAL_DETAIL_MATERIAL, on);
}

int CRyRendererPresentation::setMaterialEdgeLineColor(int p, int m, int s, const std::uint32_t* color)
{
    if (color == nullptr) {
        return 1;
    }
    return s_store.changeMaterial(worldId(), p, m, s, [color](RyMaterialProperties& properties) {
        copyColor(properties.edgeLineColor, color);
    });
}

int CRyRendererPresentation::setMaterialEdgeLineLighting(int p, int m, int s, std::uint8_t on)
{
    return setFlag(p, m, s, RY_MATERIAL_EDGE_LINE_LIGHTING, on);
}

int CRyRendererPresentation::setMaterialEdgeLineFog(int p, int m, int s, std::uint8_t on)
{
    return setFlag(p, m, s, RY_MATERIAL_EDGE_LINE_FOG, on);
}

int CRyRendererPresentation::setMaterialEdgeLineFrontBuffer(int p, int m, int s, std::uint8_t on)
{
    return setFlag(p, m, s, RY_MATERIAL_EDGE_LINE_FRONT_BUFFER, on);
}

int CRyRendererPresentation::setMaterialEdgeLineForceDraw(int p, int m, int s, std::uint8_t on)
{
    return setFlag(p, m, s, RY_MATERIAL_EDGE_LINE_FORCE_DRAW, on);
}

// The value is not range-checked here; it goes into the properties as given.
int CRyRendererPresentation::setMaterialShininess(int p, int m, int s, int shininess)
{
    return s_store.changeMaterial(worldId(), p, m, s,
                                  [shininess](RyMaterialProperties& properties) { properties.shininess = shininess; });
}

int CRyRendererPresentation::setMaterialLineWidth(int p, int m, int s, int width)
{
    return s_store.changeMaterial(worldId(), p, m, s,
                                  [width](RyMaterialProperties& properties) { properties.lineWidth = width; });
}

int CRyRendererPresentation::setMaterialLighting(int p, int m, int s, std::uint8_t on)
{
    return setFlag(p, m, s, RY_MATERIAL_LIGHTING, on);
}

int CRyRendererPresentation::setMaterialFog(int p, int m, int s, std::uint8_t on)
{
    return setFlag(p, m, s, RY_MATERIAL_FOG, on);
}

int CRyRendererPresentation::setMaterialFrontBuffer(int p, int m, int s, std::uint8_t on)
{
    return setFlag(p, m, s, RY_MATERIAL_FRONT_BUFFER, on);
}

int CRyRendererPresentation::setMaterialDoubleSided(int p, int m, int s, std::uint8_t on)
{
    return setFlag(p, m, s, RY_MATERIAL_DOUBLE_SIDED, on);
}

// Unlike the other setters this one must look at the world first, because the id has to name a
// texture resource there and the alpha flag is derived from that texture.
int CRyRendererPresentation::setMaterialTexture(int p, int m, int s, int resourceId)
{
    BRyWorld* world = m_runtime != nullptr ? m_runtime->findWorld(worldId()) : nullptr;
    if (world == nullptr) {
        return 1;
    }
    // Resource id 0 finds nothing, so a texture once set stays set.
    BRyResource* resource = world->findResource(resourceId);
    // The interface type must be checked before the cast below, since static_cast verifies nothing
    // at run time.
    if (resource == nullptr || resource->interfaceType() != IRyResourceTexture::INTERFACE_ID) {
        crt()->error(__FILE__, __LINE__);
        return 1;
    }
    std::int32_t format = 0;
    static_cast<IRyResourceTexture*>(resource)->getTextureFormat(&format);
    // Only the RGBA format counts as having alpha; an RGB texture, for example, gives 0.
    const std::uint8_t hasAlpha = format == RY_TEXTURE_FORMAT_RGBA ? 1 : 0;
    // Id and alpha flag change in a single edit, so no definition is ever asked for that pairs the
    // new texture with the old texture's flag.
    if (s_store.changeMaterial(worldId(), p, m, s, [resourceId, hasAlpha](RyMaterialProperties& properties) {
            properties.texture = resourceId;
            properties.flags[RY_MATERIAL_TEXTURE_ALPHA] = hasAlpha;
        }) != 0) {
        crt()->error(__FILE__, __LINE__);
        return 1;
    }
    return 0;
}

// Writes the output only on success; on failure the caller's struct is left as it was, so it must
// not be read.
bool CRyRendererPresentation::readProperties(int p, int m, int s, RyMaterialProperties* properties)
{
    materialrecord_t record;
    if (s_store.readPair(worldId(), p, m, s, &record) != 0) {
        return false;
    }
    *properties = record.properties;
    return true;
}

// Counterpart of setFlag, with the same unchecked index. The null test comes first, so a missing
// output costs no store read, and on failure the output is untouched.
int CRyRendererPresentation::getFlag(int p, int m, int s, int flag, std::uint8_t* on)
{
    RyMaterialProperties properties;
    if (on == nullptr || !readProperties(p, m, s, &properties)) {
        return 1;
    }
    *on = properties.flags[flag];
    return 0;
}

int CRyRendererPresentation::getMaterialColor(int p, int m, int s, std::uint32_t* color)
{
    RyMaterialProperties properties;
    if (color == nullptr || !readProperties(p, m, s, &properties)) {
        return 1;
    }
    // Same byte order as copyColor, so a colour reads back as it was set.
    std::memcpy(color, properties.color, 4);
    return 0;
}

int CRyRendererPresentation::getMaterialDynamicClipping(int p, int m, int s, std::uint8_t* on)
{
    return getFlag(p, m, s, RY_MATERIAL_DYNAMIC_CLIPPING, on);
}

int CRyRendererPresentation::getMaterialForceVisibility(int p, int m, int s, std::uint8_t* on)
{
    return getFlag(p, m, s, RY_MATERIAL_FORCE_VISIBILITY, on);
}

int CRyRendererPresentation::getMaterialDetailMaterial(int p, int m, int s, std::uint8_t* on)
{
    return getFlag(p, m, s, RY_MATERIAL_DETAIL_MATERIAL, on);
}

int CRyRendererPresentation::getMaterialEdgeLineColor(int p, int m, int s, std::uint32_t* color)
{
    RyMaterialProperties properties;
    if (color == nullptr || !readProperties(p, m, s, &properties)) {
        return 1;
    }
    std::memcpy(color, properties.edgeLineColor, 4);
    return 0;
}

int CRyRendererPresentation::getMaterialEdgeLineLighting(int p, int m, int s, std::uint8_t* on)
{
    return getFlag(p, m, s, RY_MATERIAL_EDGE_LINE_LIGHTING, on);
}

int CRyRendererPresentation::getMaterialEdgeLineFog(int p, int m, int s, std::uint8_t* on)
{
    return getFlag(p, m, s, RY_MATERIAL_EDGE_LINE_FOG, on);
}

int CRyRendererPresentation::getMaterialEdgeLineFrontBuffer(int p, int m, int s, std::uint8_t* on)
{
    return getFlag(p, m, s, RY_MATERIAL_EDGE_LINE_FRONT_BUFFER, on);
}

int CRyRendererPresentation::getMaterialEdgeLineForceDraw(int p, int m, int s, std::uint8_t* on)
{
    return getFlag(p, m, s, RY_MATERIAL_EDGE_LINE_FORCE_DRAW, on);
}

int CRyRendererPresentation::getMaterialShininess(int p, int m, int s, std::int32_t* shininess)
{
    RyMaterialProperties properties;
    if (shininess == nullptr || !readProperties(p, m, s, &properties)) {
        return 1;
    }
    *shininess = properties.shininess;
    return 0;
}

int CRyRendererPresentation::getMaterialLineWidth(int p, int m, int s, std::int32_t* width)
{
    RyMaterialProperties properties;
    if (width == nullptr || !readProperties(p, m, s, &properties)) {
        return 1;
    }
    *width = properties.lineWidth;
    return 0;
}

int CRyRendererPresentation::getMaterialLighting(int p, int m, int s, std::uint8_t* on)
{
    return getFlag(p, m, s, RY_MATERIAL_LIGHTING, on);
}

int CRyRendererPresentation::getMaterialFog(int p, int m, int s, std::uint8_t* on)
{
    return getFlag(p, m, s, RY_MATERIAL_FOG, on);
}

int CRyRendererPresentation::getMaterialFrontBuffer(int p, int m, int s, std::uint8_t* on)
{
    return getFlag(p, m, s, RY_MATERIAL_FRONT_BUFFER, on);
}

int CRyRendererPresentation::getMaterialDoubleSided(int p, int m, int s, std::uint8_t* on)
{
    return getFlag(p, m, s, RY_MATERIAL_DOUBLE_SIDED, on);
}

// Gives back the resource id, not the resource; 0 means that no texture is set.
int CRyRendererPresentation::getMaterialTexture(int p, int m, int s, std::int32_t* resourceId)
{
    RyMaterialProperties properties;
    if (resourceId == nullptr || !readProperties(p, m, s, &properties)) {
        return 1;
    }
    *resourceId = properties.texture;
    return 0;
}

int CRyRendererPresentation::createStateBlock(int* block)
{
    return s_store.createStateBlock(worldId(), block);
}

// Refuses whatever the id, so a state block cannot be released through this interface.
int CRyRendererPresentation::deleteStateBlock(int)
{
    return 1;
}

// The state kept here is per item and per block; contexts read it back through itemState.
int CRyRendererPresentation::setState(int block, int item, int state)
{
    return s_store.setState(worldId(), block, item, state);
}

int CRyRendererPresentation::getState(int block, int item, int* state)
{
    return s_store.getState(worldId(), block, item, state);
}

// Resolves world and presentation to a handle once, so that the lookups made with it in
// pairDefinition need neither id again.
RyTableHandle CRyRendererPresentation::findMaterialIndex(int presentationId)
{
    return s_store.findMaterialIndex(worldId(), presentationId);
}

RyTableHandle CRyRendererPresentation::findItemStateIndex(int stateBlockId)
{
    return s_store.findItemStateIndex(worldId(), stateBlockId);
}

// Takes no world id because the handle already stands for one state block of one world.
int CRyRendererPresentation::itemState(RyTableHandle itemStateIndex, int itemId)
{
    return s_store.itemState(itemStateIndex, itemId);
}

// Yields only the definition id, which copyDefinition then turns into the definition itself.
bool CRyRendererPresentation::pairDefinition(RyTableHandle materialIndex, int materialId, int state,
                                             int* definitionId)
{
    return s_store.pairDefinition(materialIndex, materialId, state, definitionId);
}

// Returns the whole record, material id and state included, where readProperties keeps just the
// properties.
int CRyRendererPresentation::readMaterial(int presentationId, int materialId, int state, materialrecord_t* record)
{
    return s_store.readPair(worldId(), presentationId, materialId, state, record);
}

// Each world has its own definition pool and numbering, so the id means something only together
// with this renderer's world.
int CRyRendererPresentation::copyDefinition(int definitionId, materialdef_t* definition)
{
    return s_store.copyDefinition(worldId(), definitionId, definition);
}

// Collection of a frame by the OpenGL context over real structural-objects
// and point layers: items and their flags from the materials' properties,
// datasets kept, dropped and clipped against the dynamic clipping planes as
// a brute-force classification decides, section lines against a double-
// precision reference, near, far and the three fog modes against depth
// ranges fed the same boxes, ids consumed, lights and planes kept.
#include "BRyLayer.h"
#include "BRyView.h"
#include "IRyViewInterfaceWin32.h"
#include "IRyWindowInterfaceCamera.h"
#include "DoubleVectors.h"
#include "IRyLayerInterfacePoint.h"
#include "KorvelLayerFixture.h"
#include "opengl/CRyClipperDataset.h"
#include "opengl/CRyLibExtOpenGL.h"
#include "opengl/CRyRenderingDeviceContextOpenGL.h"
#include "opengl/CRyRenderingDeviceOpenGL.h"
#include "standard/scene/CRyRenderingPolicyLayerContainer.h"
#include "standard/window/CRyWindow.h"
#include "platform/testing/PlatformTestHooks.h"
#include "tests/support/SceneAccess.h"
#include "tests/opengl/SourceReports.h"
#include "tests/support/RecordingStd3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using qvettest::add;
using qvettest::boxTriangles;
using qvettest::dot;
using qvettest::length;
using qvettest::scale;
using qvettest::sub;
using qvettest::value;
using qvettest::Vec;

// The same number picks the layer type for createLayer and the interface to fetch from that layer,
// so both uses in the point layer test must change together.
const int kPointLayer = 8;

// What a material is given; the item flags follow from it.
struct MaterialSpec {
    // Both colours are packed by rgba, with alpha in the top byte. flags derives the two
    // translucency bits from them, so there is no separate field for translucency.
    std::uint32_t colour;
    std::uint32_t edgeColour;
    bool lighting, fog, frontBuffer, edgeLighting, edgeFog, edgeFront, edgeForce, dynamicClipping, forceVisibility,
        detail, doubleSided;
    int shininess;
    int lineWidth;

    // Builds the whole flag word an item must carry, compared for equality with what the context
    // collected. Whether the item is clipped comes from the caller, since members of one material
    // can fall into a clipped and an unclipped item. For the first of kMaterials this gives 0x0002
    // + 0x0800 = 0x0802, or 0x0803 when clipped.
    std::uint16_t flags(bool clipped) const
    {
        std::uint16_t f = clipped ? 0x0001 : 0;
        f |= lighting ? 0x0002 : 0;
        f |= fog ? 0x0004 : 0;
        f |= frontBuffer ? 0x0008 : 0;
        // An alpha below 255 sets the bit: the second material has alpha 128 and gets 0x0010, the
        // other two have 255 and do not.
        f |= (colour >> 24) != 255 ? 0x0010 : 0;
        // The bits jump from 0x0010 to 0x0040. No property here sets 0x0020, so an item carrying
        // it would fail the comparison.
        f |= edgeLighting ? 0x0040 : 0;
        f |= edgeFront ? 0x0080 : 0;
        f |= (edgeColour >> 24) != 255 ? 0x0100 : 0;
        f |= edgeFog ? 0x0200 : 0;
        f |= edgeForce ? 0x0400 : 0;
        f |= dynamicClipping ? 0x0800 : 0;
        f |= forceVisibility ? 0x1000 : 0;
        f |= detail ? 0x2000 : 0;
        f |= doubleSided ? 0x4000 : 0;
        return f;
    }
};

// Colours as the bytes R, G, B, A in memory.
std::uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a)
{
    // The parts are not masked, so each must lie in 0 to 255 or it spills into its neighbour. On a
    // little-endian machine red is the first byte in memory, which the memcmp against an item's
    // colour relies on. rgba(10, 200, 10, 128) gives 0x800AC80A.
    return r | (g << 8) | (b << 16) | (a << 24);
}

// The three differ in nearly all properties, so that a mixed-up flag shows. The first and third
// clip dynamically and can give a clipped and an unclipped item; the second does not and is
// expected whole whatever the planes are. Tests pick a material by its index here, and materialIds
// follows the same order.
const MaterialSpec kMaterials[] = {
    {rgba(200, 10, 10, 255), rgba(0, 0, 0, 255), true, false, false, false, false, false, false, true, false, false,
     false, 0, 1},
    {rgba(10, 200, 10, 128), rgba(0, 0, 0, 100), true, true, false, true, true, false, true, false, true, false,
     true, 2, 3},
    {rgba(10, 10, 200, 255), rgba(50, 50, 50, 255), false, true, true, false, false, true, false, true, false, true,
     false, 3, 2},
};

// Outside means the dataset must be missing from the frame, Straddling that it sits in a clipped
// item, Inside that it sits in an unclipped one.
enum class Side { Inside, Straddling, Outside };

// Where a box lies against the planes: outside one of them, straddling
// some, or inside all (a box touching a plane is neither outside nor
// straddling it).
Side classify(const Vec& low, const Vec& high, const std::vector<CRyVector4d>& planes, std::vector<int>* straddled)
{
    // The box is tested by its centre and half extents instead of its eight corners: along a
    // plane's normal no corner is further from the centre than r, and one corner on either side
    // reaches it.
    const Vec centre = scale(add(low, high), 0.5);
    const Vec half = scale(sub(high, low), 0.5);
    bool straddles = false;
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const CRyVector4d& p = planes[i];
        // For x from -4.5 to -3.5 against x + 4 >= 0, s is 0 and r is 0.5, so s + r = 0.5 and s -
        // r = -0.5: the box straddles. With x from -5 to -4, s + r is exactly 0 and the box is
        // kept.
        const double r = std::fabs(p.a) * half[0] + std::fabs(p.b) * half[1] + std::fabs(p.c) * half[2];
        const double s = value(p, centre);
        if (s + r < 0) {
            // Returning here can leave indices of earlier planes in straddled, so the list has
            // meaning just for a box that is not outside. The list is also not cleared on entry;
            // callers pass an empty one.
            return Side::Outside;
        }
        if (s - r < 0) {
            straddles = true;
            if (straddled != nullptr) {
                straddled->push_back(static_cast<int>(i));
            }
        }
    }
    return straddles ? Side::Straddling : Side::Inside;
}

// The total length of the section lines of a box: on every straddled
// plane, where it cuts the box's triangles, inside the other planes. A
// point is inside a plane when its value is above 0, as for the clipper.
double sectionLength(const Vec& low, const Vec& high, const std::vector<CRyVector4d>& planes)
{
    // The sum runs over triangles, so a cut across a face arrives in pieces, one from each
    // triangle it passes through. However a face is split into triangles, the pieces add up to the
    // same length.
    double total = 0;
    for (const auto& t : boxTriangles(low, high)) {
        for (std::size_t j = 0; j < planes.size(); ++j) {
            std::vector<Vec> crossing;
            for (int e = 0; e < 3; ++e) {
                const Vec& p = t[e];
                const Vec& q = t[(e + 1) % 3];
                const double sp = value(planes[j], p);
                const double sq = value(planes[j], q);
                // A corner exactly on the plane counts as outside, so the three corners fall into
                // two groups and a triangle has either no crossing edge or two. The same test
                // keeps sp - sq from being zero.
                if ((sp > 0) != (sq > 0)) {
                    // The crossing divides the edge in the ratio of the two values: with sp = 1
                    // and sq = -3 it lies at 1 / 4 of the way from p to q.
                    crossing.push_back(add(p, scale(sub(q, p), sp / (sp - sq))));
                }
            }
            if (crossing.size() != 2) {
                continue;
            }
            // The segment is now shortened by the other planes in turn. Plane j is left out,
            // because both ends lie on it and rounding alone would decide on which side they fall.
            Vec a = crossing[0];
            Vec b = crossing[1];
            bool gone = false;
            for (std::size_t k = 0; k < planes.size() && !gone; ++k) {
                if (k == j) {
                    continue;
                }
                const double sa = value(planes[k], a);
                const double sb = value(planes[k], b);
                if (sa <= 0 && sb <= 0) {
                    // With both ends at or below 0 nothing of the segment is left. In the two
                    // branches below the signs differ, so the divisors are not zero.
                    gone = true;
                } else if (sa <= 0) {
                    // The end that is outside moves to the plane: with sa = -1 and sb = 3, a moves
                    // 1 / 4 of the way towards b. Later planes then work on the shortened segment.
                    a = add(a, scale(sub(b, a), sa / (sa - sb)));
                } else if (sb <= 0) {
                    b = add(b, scale(sub(a, b), sb / (sb - sa)));
                }
            }
            if (!gone) {
                total += length(sub(b, a));
            }
        }
    }
    return total;
}

// What a test knows of a box it placed. The expected results are computed from these doubles, not
// from anything read back from the layer.
struct Member {
    int id;
    Vec low;
    Vec high;
    int material; // index into kMaterials
};

} // namespace

class OpenGLCollectionTest : public KorvelLayerTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the layer, the world and the host used below come from
        // it.
        KorvelLayerTest::SetUp();
        indexId = makeIndex();
        ASSERT_EQ(0, korvel->createPresentation(&presentationId, __FILE__, __LINE__));
        for (const MaterialSpec& m : kMaterials) {
            // Filled in the order of kMaterials, so that one index serves both arrays.
            materialIds.push_back(makeMaterial(m));
        }
        ASSERT_EQ(0, world->createRenderingDevice(CRyRenderingDeviceOpenGL::SUBTYPE, &deviceId, __FILE__, __LINE__));
        ASSERT_EQ(0, world->createRenderingDeviceContext(deviceId, &contextId, __FILE__, __LINE__));
        // The context stays the world's; the fixture keeps a plain pointer next to the ids needed
        // to delete it. The cast gives null for another kind of context, which the assertion below
        // catches.
        context = dynamic_cast<CRyRenderingDeviceContextOpenGL*>(world->findRenderingDeviceContext(deviceId, contextId));
        ASSERT_NE(nullptr, context);
        // Whatever the setup reported is dropped here, so that the counts a test takes with
        // reportsFrom cover its own work.
        host.clearErrors();
        host.clearPrinted();
    }

    void TearDown() override
    {
        // The list was made with the host's services, so it goes before the base class takes its
        // own parts down.
        list.reset();
        // GoogleTest runs TearDown even when SetUp stopped at a failed assertion, so the world may
        // not be there. The context is deleted before the device it was made from.
        if (world != nullptr) {
            EXPECT_EQ(0, world->deleteRenderingDeviceContext(deviceId, contextId));
            EXPECT_EQ(0, world->deleteRenderingDevice(deviceId));
        }
        KorvelLayerTest::TearDown();
    }

    int makeMaterial(const MaterialSpec& m)
    {
        int id = 0;
        const int p = presentationId;
        // These are EXPECT checks because an ASSERT cannot be used in a function that returns a
        // value. A failing call is reported and the remaining properties are still set.
        EXPECT_EQ(0, korvel->createMaterial(&id, 0, 0));
        EXPECT_EQ(0, korvel->setMaterialColor(p, id, 0, &m.colour));
        EXPECT_EQ(0, korvel->setMaterialEdgeLineColor(p, id, 0, &m.edgeColour));
        EXPECT_EQ(0, korvel->setMaterialLighting(p, id, 0, m.lighting));
        EXPECT_EQ(0, korvel->setMaterialFog(p, id, 0, m.fog));
        EXPECT_EQ(0, korvel->setMaterialFrontBuffer(p, id, 0, m.frontBuffer));
        EXPECT_EQ(0, korvel->setMaterialEdgeLineLighting(p, id, 0, m.edgeLighting));
        EXPECT_EQ(0, korvel->setMaterialEdgeLineFog(p, id, 0, m.edgeFog));
        EXPECT_EQ(0, korvel->setMaterialEdgeLineFrontBuffer(p, id, 0, m.edgeFront));
        EXPECT_EQ(0, korvel->setMaterialEdgeLineForceDraw(p, id, 0, m.edgeForce));
        EXPECT_EQ(0, korvel->setMaterialDynamicClipping(p, id, 0, m.dynamicClipping));
        EXPECT_EQ(0, korvel->setMaterialForceVisibility(p, id, 0, m.forceVisibility));
        EXPECT_EQ(0, korvel->setMaterialDetailMaterial(p, id, 0, m.detail));
        EXPECT_EQ(0, korvel->setMaterialDoubleSided(p, id, 0, m.doubleSided));
        EXPECT_EQ(0, korvel->setMaterialShininess(p, id, 0, m.shininess));
        EXPECT_EQ(0, korvel->setMaterialLineWidth(p, id, 0, m.lineWidth));
        return id;
    }

    // Puts a box in the layer and the same box in members, which the brute-force checks walk. A
    // box added to the layer without this would be missing from the expected results. The last
    // argument is an index into kMaterials, not a material id.
    void placeMember(const Vec& low, const Vec& high, int material)
    {
        const int id = makeBoxObject(low, high);
        EXPECT_EQ(0, korvel->setMaterialID(id, materialIds[material]));
        EXPECT_EQ(0, korvel->addKorvelObject(id, indexId));
        members.push_back({id, low, high, material});
    }

    void placeRandomMembers(unsigned seed, int count, int materialCount)
    {
        // A fixed seed gives the same boxes on each run with the same standard library, so a
        // failure can be repeated.
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> place(-10.0, 10.0);
        std::uniform_real_distribution<double> extent(0.2, 3.0);
        // Halfway between the points of a grid of 1/64: the layer keeps
        // coordinates as floats relative to its origin, exactly for these,
        // and none lies on the integer planes of the tests, where the
        // section-line clipper and the reference would part on points lying
        // exactly on a plane.
        const auto grid = [](double v) { return std::round(v * 64.0) / 64.0 + 1.0 / 128.0; };
        // The grid turns 0.3 into 19 / 64 + 1 / 128 = 0.3046875. Braced initialisers are evaluated
        // left to right, so the random numbers go to x, y and z in that order. The smallest
        // extent, 0.2, is far wider than a grid step, so high stays above low after rounding.
        // Materials are dealt out in turn.
        for (int i = 0; i < count; ++i) {
            const Vec low{grid(place(random)), grid(place(random)), grid(place(random))};
            const Vec high{grid(low[0] + extent(random)), grid(low[1] + extent(random)), grid(low[2] + extent(random))};
            placeMember(low, high, i % materialCount);
        }
    }

    // Replaces the list the next collect renders. With entries above 1 the same layer is listed
    // repeatedly, which the test of ids needs; an empty planes vector leaves the frame unclipped.
    void makeList(const std::vector<CRyVector4d>& planes, int entries = 1)
    {
        list = std::make_unique<CRyRenderingPolicyLayerContainer>(host.services(), 0);
        for (int i = 0; i < entries; ++i) {
            list->addLayer(layerId, indexId, layer->rendererId(), presentationId, 0);
        }
        CRyAutoVector<CRyVector4d> copy(host.services());
        for (const CRyVector4d& plane : planes) {
            copy.add(plane, __FILE__, __LINE__);
        }
        list->setClippingPlanes(copy);
    }

    IRyRenderingInterfaceFrame* frame()
    {
        return IRyRenderingInterfaceFrame::cast(host.services(), context->getInterface(7));
    }
    IRyRenderingInterfaceWindow* windowInterface()
    {
        return IRyRenderingInterfaceWindow::cast(host.services(), context->getInterface(2));
    }

    // One frame of one region and one view, collected through the
    // interfaces in the window's order; the region layer collected.
    const DrawRequestRegionLayer* collect(int projection, bool full = true, int fogMode = 1)
    {
        // Fog, camera and projection are set before addRegionLayer, and the layers are rendered
        // into that region layer last. The layer returned belongs to the context's draw request.
        // Tests read it before executeDrawRequest, and call that before they collect another
        // frame.
        const CRyRect area(0, 0, 200, 100);
        IRyRenderingInterfaceFrame* f = frame();
        IRyRenderingInterfaceWindow* w = windowInterface();
        EXPECT_EQ(0, f->beginDrawRequest(&area, full, false));
        EXPECT_EQ(0, f->addRegion(&area));
        EXPECT_EQ(0, w->setCamera(eye, direction, up));
        // The pixel size, threshold, field of view and ortho height from here on are repeated as
        // literals in expectRanges' call of compute. Changing one side alone breaks the exact
        // comparison of near and far.
        EXPECT_EQ(0, w->setPixelSize(0.0, 0.001));
        EXPECT_EQ(0, w->setDetailThreshold(1.0));
        EXPECT_EQ(0, w->setProjectionType(projection));
        EXPECT_EQ(0, w->setFieldOfView(50.0));
        EXPECT_EQ(0, w->setOrthoHeight(0.05));
        // Mode 0 sets no fog at all, 1 gives fog relative to the depth range, and 2 gives a fixed
        // start and end. The values come from the fixture's fields, so a test can change them
        // between frames.
        if (fogMode == 1) {
            EXPECT_EQ(0, f->setFogRelative(fogMinimum, fogNearFactor, fogFarDivisor));
        } else if (fogMode == 2) {
            EXPECT_EQ(0, f->setFogRange(fogStart, fogEnd));
        }
        EXPECT_EQ(0, f->addRegionLayer(&area));
        EXPECT_EQ(0, w->renderLayers(0, nullptr, list.get()));
        const DrawRequestRegion* region = context->drawRequest().getRegion(0);
        // A null result means that no region was collected.
        return region != nullptr ? region->getRegionLayer(0) : nullptr;
    }

    // The collected datasets by item id: (key, clipped).
    static std::map<int, std::pair<int, bool>> queued(const DrawRequestRegionLayer& l)
    {
        std::map<int, std::pair<int, bool>> out;
        // Item 0 is skipped because it holds the section lines, not a material's datasets. An
        // item's datasets are spread over a linked list of chunks, so the whole chain is walked.
        for (std::uint32_t i = 1; i < l.getItemCount(); ++i) {
            const DrawRequestItem* item = l.getItem(i);
            for (const DrawRequestChunk* c = item->chunks; c != nullptr; c = c->next) {
                for (std::uint32_t k = 0; k < c->count; ++k) {
                    // emplace refuses an id already in the map, so a dataset queued twice in one
                    // frame fails here.
                    EXPECT_TRUE(out.emplace(c->datasets[k]->itemId(), std::make_pair(item->key, item->isClipped()))
                                    .second);
                }
            }
        }
        return out;
    }

    // Reads how far the world's ids have got by creating a device and deleting it again. The probe
    // takes an id itself, so with nothing between two probes the second is 1 above the first.
    int probeId()
    {
        int id = 0;
        EXPECT_EQ(0, world->createRenderingDevice(3, &id, __FILE__, __LINE__));
        EXPECT_EQ(0, world->deleteRenderingDevice(id));
        return id;
    }

    // Looks along +y from y = -40. Random boxes span y from about -10 to 13, so they lie at depths
    // of about 30 to 53, all in front of the eye. The reference ranges are fed these same fields.
    double eye[3] = {0.5, -40.0, 0.25};
    float direction[3] = {0.0f, 1.0f, 0.0f};
    float up[3] = {0.0f, 0.0f, 1.0f};
    double fogMinimum = 5.0;
    // The near factor multiplies the range but the far value divides it: over a range of 20, fog
    // starts 0.25 * 20 = 5 behind the nearest depth and ends 20 / 0.8 = 25 behind it.
    double fogNearFactor = 0.25;
    double fogFarDivisor = 0.8;
    double fogStart = 7.0;
    double fogEnd = 70.0;

    int indexId = 0;
    int presentationId = 0;
    std::vector<int> materialIds;
    std::vector<Member> members;
    int deviceId = 0;
    int contextId = 0;
    CRyRenderingDeviceContextOpenGL* context = nullptr;
    std::unique_ptr<CRyRenderingPolicyLayerContainer> list;
};

TEST_F(OpenGLCollectionTest, ItemsDatasetsAndSectionsFollowTheMaterialsAndABruteForceClassification)
{
    // 120 boxes over three materials give 40 of each, enough for members inside, outside and
    // across the slanted planes.
    placeRandomMembers(31, 120, 3);
    // Touching boxes: s + r = 0 against x >= -4 is kept, s - r = 0 is
    // inside.
    placeMember({-5.0, 0.0, 0.0}, {-4.0, 1.0, 1.0}, 0);
    // Its x starts exactly at -4, so s = 0.5 and r = 0.5 against the first plane, and the other
    // two leave it inside as well: it must come out unclipped.
    placeMember({-4.0, 2.0, 2.0}, {-3.0, 3.0, 3.0}, 0);
    // Straddling the first plane, wholly outside the last: dropped.
    placeMember({-4.5, 0.0, -9.0}, {-3.5, 1.0, -8.5}, 2);
    // The box that touches x = -4 from outside also straddles the second plane. It is therefore
    // clipped and has a clipper dataset, but no point of it is strictly inside the first plane, so
    // its expected section length is 0. The box at z from -9 to -8.5 has s + r = -0.5 against the
    // third plane and is dropped.
    const std::vector<CRyVector4d> planes = {CRyVector4d(1, 0, 0, 4), CRyVector4d(0.6, 0.8, 0, 2),
                                             CRyVector4d(0, 0, 1, 8)};
    makeList(planes);
    const DrawRequestRegionLayer* l = collect(IRyRenderingInterfaceWindow::PROJECTION_ORTHOGRAPHIC);
    ASSERT_NE(nullptr, l);
    EXPECT_EQ(0, reportsFrom(host, "CRyRenderingDeviceContextOpenGL.cpp"));

    const std::map<int, std::pair<int, bool>> got = queued(*l);
    std::map<int, int> keyOfMaterial;
    std::set<std::pair<int, bool>> expectedItems;
    int straddling = 0;
    std::vector<const Member*> sectioned;
    for (const Member& m : members) {
        const bool clips = kMaterials[m.material].dynamicClipping;
        // A material without dynamic clipping counts as inside whatever the planes say, so its
        // members must be queued unclipped.
        const Side side = clips ? classify(m.low, m.high, planes, nullptr) : Side::Inside;
        const auto it = got.find(m.id);
        if (side == Side::Outside) {
            EXPECT_EQ(got.end(), it) << "member " << m.id;
            continue;
        }
        ASSERT_NE(got.end(), it) << "member " << m.id;
        EXPECT_EQ(side == Side::Straddling, it->second.second) << "member " << m.id;
        // The first member seen of a material fixes the key and later ones must agree. emplace
        // leaves an existing entry alone and returns it, which serves both cases.
        const auto known = keyOfMaterial.emplace(m.material, it->second.first);
        EXPECT_EQ(known.first->second, it->second.first) << "one key per material";
        expectedItems.emplace(m.material, side == Side::Straddling);
        if (side == Side::Straddling) {
            ++straddling;
            sectioned.push_back(&m);
        }
    }
    EXPECT_EQ(3u, keyOfMaterial.size());
    // One item for each pair of material and clipped state that occurred, plus the section-line
    // item. The second material cannot be clipped, so there are at most five pairs and six items.
    ASSERT_EQ(expectedItems.size() + 1, l->getItemCount());
    EXPECT_EQ(DrawRequestItem::SECTION_LINE_KEY, l->getItem(0)->key);
    for (std::uint32_t i = 1; i < l->getItemCount(); ++i) {
        const DrawRequestItem* item = l->getItem(i);
        int material = -1;
        for (const auto& entry : keyOfMaterial) {
            // Goes back from the item's key to the material that was seen with it. A key no member
            // had leaves -1, which the assertion below stops before it is used as an index.
            material = entry.second == item->key ? entry.first : material;
        }
        ASSERT_GE(material, 0);
        const MaterialSpec& m = kMaterials[material];
        EXPECT_EQ(m.flags(item->isClipped()), item->flags) << "material " << material;
        EXPECT_EQ(0, std::memcmp(&m.colour, item->colour, 4));
        EXPECT_EQ(0, std::memcmp(&m.edgeColour, item->edgeColour, 4));
        EXPECT_EQ(m.shininess, item->shininessClass);
        EXPECT_EQ(m.lineWidth, item->lineWidth);
    }

    // One clipper dataset per straddling member, in the order queued, its
    // sections as long as the double-precision cut of its box.
    ASSERT_EQ(straddling, l->getClipperDatasetCount());
    std::vector<double> lengths;
    for (const Member* m : sectioned) {
        std::vector<int> straddled;
        // Collects the straddled planes alone. The box lies wholly inside the remaining ones, so
        // they would neither add a section nor shorten one.
        classify(m->low, m->high, planes, &straddled);
        std::vector<CRyVector4d> cut;
        for (int i : straddled) {
            cut.push_back(planes[i]);
        }
        lengths.push_back(sectionLength(m->low, m->high, cut));
    }
    std::vector<double> measured;
    for (int i = 0; i < l->getClipperDatasetCount(); ++i) {
        qvettest::RecordingStd3d drawing;
        l->getClipperDataset(i)->draw(&drawing);
        const std::vector<qvettest::Double3> points = drawing.linePointsInWorld();
        double total = 0;
        // The recorded points are pairs of line ends, hence the step of two.
        for (std::size_t k = 0; k + 1 < points.size(); k += 2) {
            total += length(sub(Vec{points[k + 1][0], points[k + 1][1], points[k + 1][2]},
                                Vec{points[k][0], points[k][1], points[k][2]}));
        }
        measured.push_back(total);
    }
    // Sorting both lists compares shortest with shortest, so the lengths need no pairing of a
    // dataset with its member.
    std::sort(lengths.begin(), lengths.end());
    std::sort(measured.begin(), measured.end());
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        // The tolerance grows with the length: 1e-4 for an empty section, 1e-3 for one of length
        // 9. The layer works with floats, the reference with doubles.
        EXPECT_NEAR(lengths[i], measured[i], 1e-4 * (1.0 + lengths[i])) << i;
    }
}

TEST_F(OpenGLCollectionTest, NearFarAndTheThreeFogModesFollowTheQueuedBoxes)
{
    placeRandomMembers(7, 60, 3);
    const std::vector<CRyVector4d> planes = {CRyVector4d(0, 0, 1, 5), CRyVector4d(-1, 0, 0, 6)};
    makeList(planes);

    // The same boxes fed to depth ranges of their own.
    ZBufferRanges reference(openGLRuntime(), worldId);
    // Returns near, far, fog near and fog far, in that order. It also leaves its results in
    // reference, whose nearDepth and smallestFarDepth are read further down, so it must run for
    // the same frame as those checks. The reset is needed because add accumulates boxes.
    auto expectRanges = [&](int projection, int fogMode) {
        reference.reset();
        for (const Member& m : members) {
            const bool clips = kMaterials[m.material].dynamicClipping;
            if (clips && classify(m.low, m.high, planes, nullptr) == Side::Outside) {
                continue;
            }
            const Vec size = sub(m.high, m.low);
            const MaterialSpec& wanted = kMaterials[m.material];
            // A straddling box goes in whole, not cut at the planes. It counts for the fog range
            // when its faces or its edges are fogged, and just in the relative mode, where the
            // range is derived from boxes.
            reference.add(projection, 4, eye, direction, m.low.data(), size.data(),
                          (wanted.fog || wanted.edgeFog) && fogMode == 1);
        }
        double n = 0, f = 0, fn = 0, ff = 0;
        reference.compute(eye, direction, up, projection, 50.0, 0.05, 1.0, 0.0, 0.001, 0, nullptr, list.get(), &n, &f,
                          &fn, &ff);
        return std::array<double, 4>{n, f, fn, ff};
    };

    for (int fogMode : {0, 1, 2}) {
        const auto r = expectRanges(IRyRenderingInterfaceWindow::PROJECTION_ORTHOGRAPHIC, fogMode);
        const DrawRequestRegionLayer* l = collect(IRyRenderingInterfaceWindow::PROJECTION_ORTHOGRAPHIC, true, fogMode);
        ASSERT_NE(nullptr, l);
        // The reference computes in double and is narrowed once at the end. The comparison is
        // exact, so the context must do its arithmetic in the same order and precision.
        EXPECT_EQ(static_cast<float>(r[0]), l->getNear()) << fogMode;
        EXPECT_EQ(static_cast<float>(r[1]), l->getFar()) << fogMode;
        double start = 0, end = 0;
        if (fogMode == 0) {
            // Without fog the layer's fog starts at the far depth and ends one unit later, so
            // nothing in the depth range is fogged.
            start = r[1];
            end = r[1] + 1.0;
        } else if (fogMode == 1) {
            const double lo = std::min(r[0], r[2]);
            const double hi = std::max(r[1], r[3]);
            // With both near depths at 30 and both far depths at 53 the range is 23, above the
            // minimum of 5: fog runs from 30 + 5.75 = 35.75 to 30 + 28.75 = 58.75.
            const double range = std::max(hi - lo, fogMinimum);
            start = lo + range * fogNearFactor;
            end = lo + range / fogFarDivisor;
        } else {
            start = fogStart;
            end = fogEnd;
        }
        EXPECT_EQ(static_cast<float>(start), l->getFogStart()) << fogMode;
        EXPECT_EQ(static_cast<float>(end), l->getFogEnd()) << fogMode;
        double gotStart = 0, gotEnd = 0;
        frame()->getFogRange(&gotStart, &gotEnd);
        if (fogMode == 0) {
            // With no fog set, the frame reports this fixed start and not the one the region layer
            // was given.
            EXPECT_EQ(-100000.0, gotStart);
        } else {
            EXPECT_EQ(start, gotStart) << fogMode;
            EXPECT_EQ(end, gotEnd) << fogMode;
        }
        const auto attribute = [&](CRyRenderingDeviceContextOpenGL::Attribute a) {
            // The static_cast is unchecked, so this may be called just for attributes that hold a
            // float, as the four below do.
            return static_cast<const CRyDebugAttributeFloatReadOnly*>(context->attribute(a))->value();
        };
        EXPECT_EQ(static_cast<float>(start), attribute(CRyRenderingDeviceContextOpenGL::ATTRIBUTE_FOG_START));
        EXPECT_EQ(static_cast<float>(end), attribute(CRyRenderingDeviceContextOpenGL::ATTRIBUTE_FOG_END));
        EXPECT_EQ(static_cast<float>(reference.nearDepth()), attribute(CRyRenderingDeviceContextOpenGL::ATTRIBUTE_NEAR));
        EXPECT_EQ(static_cast<float>(reference.smallestFarDepth()),
                  attribute(CRyRenderingDeviceContextOpenGL::ATTRIBUTE_SMALLEST_FAR));
        frame()->executeDrawRequest();
    }

    // A partial redraw keeps the range of the last full one.
    double before = 0, after = 0, unused = 0;
    // The last round of the loop used mode 2, so the start is still 7. The partial frame below
    // asks for 1 and must leave it at 7.
    frame()->getFogRange(&before, &unused);
    fogStart = 1.0;
    collect(IRyRenderingInterfaceWindow::PROJECTION_ORTHOGRAPHIC, false, 2);
    frame()->getFogRange(&after, &unused);
    EXPECT_EQ(before, after);
    frame()->executeDrawRequest();

    // A far divisor of 0 acts as 0.001; a range below the minimum is raised.
    fogFarDivisor = 0.0;
    // The boxes span a few dozen units, so the minimum takes over the range completely: fog starts
    // 250000 behind the nearest depth. That is why the higher far depth is not needed here.
    fogMinimum = 1.0e6;
    const auto r = expectRanges(IRyRenderingInterfaceWindow::PROJECTION_ORTHOGRAPHIC, 1);
    const DrawRequestRegionLayer* l = collect(IRyRenderingInterfaceWindow::PROJECTION_ORTHOGRAPHIC, true, 1);
    const double lo = std::min(r[0], r[2]);
    EXPECT_EQ(static_cast<float>(lo + 1.0e6 * fogNearFactor), l->getFogStart());
    // The limit is a float, and 0.001f is slightly more than 0.001 when widened. Dividing by the
    // double 0.001 would give about 47 more, which could round to a neighbouring float at this
    // size, where floats are 64 apart.
    EXPECT_EQ(static_cast<float>(lo + 1.0e6 / static_cast<double>(0.001f)), l->getFogEnd());
    frame()->executeDrawRequest();
    EXPECT_EQ(0, reportsFrom(host, "CRyRenderingDeviceContextOpenGL.cpp"));
}

TEST_F(OpenGLCollectionTest, EachEntryTakesTwoIdsAndEachSearchTwoMore)
{
    placeRandomMembers(3, 10, 3);
    makeList({}, 3);
    const int first = probeId();
    collect(IRyRenderingInterfaceWindow::PROJECTION_ORTHOGRAPHIC);
    const int second = probeId();
    // The 1 is the id the first probe took; each of the three entries takes two. An orthographic
    // frame runs no search, so nothing else is added.
    EXPECT_EQ(first + 1 + 3 * 2, second);
    frame()->executeDrawRequest();
    // In perspective, far from everything (far / near near 1): no search.
    eye[1] = -1000.0;
    // At this distance the boxes lie at depths of about 990 to 1013, a ratio of about 1.02, so the
    // count stays that of the orthographic frame.
    collect(IRyRenderingInterfaceWindow::PROJECTION_PERSPECTIVE);
    const int third = probeId();
    EXPECT_EQ(second + 1 + 3 * 2, third);
    frame()->executeDrawRequest();
    // Inside a member the near depth is tiny: the search runs, and takes
    // two ids per listed layer.
    eye[0] = 0.5;
    eye[1] = 0.5;
    eye[2] = 0.5;
    // The eye stands at the centre of this cube, so the cube reaches from behind the eye to half a
    // unit in front of it.
    placeMember({0, 0, 0}, {1, 1, 1}, 0);
    collect(IRyRenderingInterfaceWindow::PROJECTION_PERSPECTIVE);
    const int fourth = probeId();
    // Six ids for the three entries, as before, and six more for the search over them.
    EXPECT_EQ(third + 1 + 3 * 2 + 3 * 2, fourth);
    frame()->executeDrawRequest();
}

TEST_F(OpenGLCollectionTest, NineLightsKeepEightFortyPlanesThirtyTwoAndManyMaterialsTheSameItems)
{
    // 40 materials, past the cache of 32.
    std::vector<int> many;
    // The materials differ in their red byte, 0 to 195 in steps of 5, which is how the items are
    // told apart at the end.
    for (int i = 0; i < 40; ++i) {
        MaterialSpec wanted = kMaterials[i % 3];
        wanted.colour = rgba(i * 5, 10, 10, 255);
        many.push_back(makeMaterial(wanted));
    }
    // Boxes i and i + 40 share a material, so every material gets two datasets, the second coming
    // after all 40 materials have been met once.
    for (int i = 0; i < 80; ++i) {
        const Vec low{i * 0.1, 0.0, 0.0};
        const int id = makeBoxObject(low, add(low, Vec{0.05, 1.0, 1.0}));
        EXPECT_EQ(0, korvel->setMaterialID(id, many[i % 40]));
        EXPECT_EQ(0, korvel->addKorvelObject(id, indexId));
    }
    std::vector<CRyVector4d> planes;
    for (int i = 0; i < 40; ++i) {
        planes.emplace_back(0, 0, 1, 100.0 + i); // far away: cuts nothing
    }
    makeList(planes);
    // Nine of each kind, one more than is kept. The x value is the light's number, so the light at
    // index 7 shows that the first eight stayed and the last was dropped.
    for (int i = 0; i < 9; ++i) {
        const std::uint32_t colour = rgba(i, i, i, 255);
        const float position[3] = {static_cast<float>(i), 0.0f, 0.0f};
        list->addPointLight(&colour, position);
        list->addDirectionalLight(&colour, position);
    }
    const DrawRequestRegionLayer* l = collect(IRyRenderingInterfaceWindow::PROJECTION_ORTHOGRAPHIC);
    ASSERT_NE(nullptr, l);
    EXPECT_EQ(8, l->getPointLightCount());
    EXPECT_EQ(8, l->getDirectionalLightCount());
    EXPECT_EQ(7.0f, l->getPointLights()[7].x);
    EXPECT_EQ(32, l->getClipPlaneCount());
    // Plane i has d = 100 + i, so 131 at index 31 shows that the first 32 planes were kept, in
    // order.
    EXPECT_EQ(131.0, l->getClipPlanes()[31].d);
    EXPECT_EQ(32, context->materialCacheCount());
    // One item per material, two datasets each, whatever the cache held.
    ASSERT_EQ(41u, l->getItemCount());
    std::set<int> colours;
    for (std::uint32_t i = 1; i < l->getItemCount(); ++i) {
        const DrawRequestItem* item = l->getItem(i);
        colours.insert(item->colour[0]);
        // Reads the first chunk alone, so both datasets must have landed there.
        EXPECT_EQ(2u, item->chunks->count);
        EXPECT_FALSE(item->isClipped());
    }
    EXPECT_EQ(40u, colours.size());
    EXPECT_EQ(0, reportsFrom(host, "CRyRenderingDeviceContextOpenGL.cpp"));
    frame()->executeDrawRequest();
}

TEST_F(OpenGLCollectionTest, PointSetsOfAPointLayerAreCollectedBesideTheMembers)
{
    int pointLayerId = 0;
    ASSERT_EQ(0, world->createLayer(kPointLayer, &pointLayerId, __FILE__, __LINE__));
    BRyLayer* pointLayer = world->findLayer(pointLayerId);
    ASSERT_NE(nullptr, pointLayer);
    auto* points = IRyLayerInterfacePoint::cast(host.services(), pointLayer->getInterface(kPointLayer));
    ASSERT_NE(nullptr, points);
    int pointIndex = 0;
    int pointRenderer = 0;
    ASSERT_EQ(0, pointLayer->getIndex(0, &pointIndex, &pointRenderer));
    int pointPresentation = 0;
    int pointMaterial = 0;
    const std::uint32_t colour = rgba(0, 255, 0, 255);
    ASSERT_EQ(0, points->createPresentation(&pointPresentation, __FILE__, __LINE__));
    ASSERT_EQ(0, points->createMaterial(&pointMaterial, 0, 0));
    ASSERT_EQ(0, points->setPointMaterialColor(pointPresentation, pointMaterial, 0, &colour));
    // Against x >= -5 the second set, with x from -9 to -8, has s = -3.5 and r = 0.5, so it is
    // wholly outside; the first set is wholly inside.
    const double inside[2][3] = {{1, 1, 1}, {2, 2, 2}};
    const double outside[2][3] = {{-9, 1, 1}, {-8, 2, 2}};
    int insideId = 0;
    int outsideId = 0;
    ASSERT_EQ(0, points->createPointSet(&insideId, pointMaterial, 2, inside));
    ASSERT_EQ(0, points->createPointSet(&outsideId, pointMaterial, 2, outside));
    placeMember({0, 0, 0}, {1, 1, 1}, 0);

    makeList({CRyVector4d(1, 0, 0, 5)});
    // The list now has two entries, each with its own layer, index and renderer, so one frame has
    // to gather datasets from two kinds of layer.
    list->addLayer(pointLayerId, pointIndex, pointRenderer, pointPresentation, 0);
    const DrawRequestRegionLayer* l = collect(IRyRenderingInterfaceWindow::PROJECTION_ORTHOGRAPHIC);
    ASSERT_NE(nullptr, l);
    const auto got = queued(*l);
    EXPECT_EQ(1u, got.count(members[0].id));
    EXPECT_EQ(1u, got.count(insideId));
    // Point materials clip dynamically unless told otherwise.
    EXPECT_EQ(0u, got.count(outsideId));
    frame()->executeDrawRequest();
    // The fixture does not know this layer, so the test deletes it, after the frame that used its
    // datasets has been executed.
    EXPECT_EQ(0, world->deleteLayer(pointLayerId));
}

TEST_F(OpenGLCollectionTest, ABoxStraddlingMoreThanEightPlanesKeepsEightAndIsStillDroppedByALaterOne)
{
    // Ten planes through the box's centre at different tilts, then (for the
    // second box) one that leaves it wholly outside.
    placeMember({-1, -1, -1}, {1, 1, 1}, 0);
    placeMember({4, -1, -1}, {6, 1, 1}, 0);
    std::vector<CRyVector4d> planes;
    // The first box is centred on the origin and the planes pass through it, so s is 0 and r is at
    // least 1.25: it straddles all ten. Against the last plane s = 3 and r = 1, which leaves it
    // inside.
    for (int i = 0; i < 10; ++i) {
        const double angle = 0.3 * i;
        planes.emplace_back(std::cos(angle), std::sin(angle), 0.25, 0.0);
    }
    // x <= 3: the first member inside, the second outside (after straddling
    // the ten, which the second member also straddles or lies inside of).
    planes.emplace_back(-1, 0, 0, 3);
    makeList(planes);
    const DrawRequestRegionLayer* l = collect(IRyRenderingInterfaceWindow::PROJECTION_ORTHOGRAPHIC);
    ASSERT_NE(nullptr, l);
    const auto got = queued(*l);
    ASSERT_EQ(1u, got.count(members[0].id));
    EXPECT_TRUE(got.at(members[0].id).second);
    EXPECT_EQ(0u, got.count(members[1].id));
    ASSERT_EQ(1, l->getClipperDatasetCount());
    qvettest::RecordingStd3d drawing;
    l->getClipperDataset(0)->draw(&drawing);
    // Checks just that some section lines remain. sectionLength would cut with all ten planes, so
    // it is no measure for a clipper that keeps fewer.
    EXPECT_FALSE(drawing.linePointsInWorld().empty());
    EXPECT_EQ(0, reportsFrom(host, "CRyRenderingDeviceContextOpenGL.cpp"));
    // Having more straddled planes than are kept is an ordinary case, which neither source may
    // report.
    EXPECT_EQ(0, reportsFrom(host, "CRyRenderingInterfaceStd3dClipper.cpp"));
    frame()->executeDrawRequest();
}

// A full paint of a real window through a Win32 view: the context is
// attached by the window, collects the scene's structural layer with the
// window's camera, and leaves fog and depth attributes that depth ranges
// fed the members' boxes, with the camera's fog values, give as well.
TEST_F(OpenGLCollectionTest, APaintThroughARealWindowLeavesTheBruteForceDepthAndFog)
{
    // No clipping planes are set in this test, so the materials' dynamic clipping drops nothing.
    placeRandomMembers(11, 40, 3);
    int viewId = 0;
    int windowId = 0;
    ASSERT_EQ(0, world->createView(1, &viewId, __FILE__, __LINE__));
    ASSERT_EQ(0, world->createWindow(CRyWindow::SUBTYPE, &windowId, __FILE__, __LINE__));
    CRyWindow* window = dynamic_cast<CRyWindow*>(world->findWindow(windowId));
    ASSERT_NE(nullptr, window);
    const qvettest::SceneAccess scene(host.services(), world, sceneId, sceneContextId);
    ASSERT_TRUE(scene.complete());
    ASSERT_EQ(0, scene.presentation->setLayerPresentation(layerId, 0, presentationId));
    ASSERT_EQ(0, window->setScene(sceneId));
    ASSERT_EQ(0, window->setSceneContext(sceneContextId));
    ASSERT_EQ(0, window->setView(viewId));
    // The view is set on the window first, and handing over the device context then attaches the
    // context to that view, which the next check confirms.
    ASSERT_EQ(0, window->setRenderingDeviceContext(deviceId, contextId));
    EXPECT_EQ(viewId, context->attachedViewId());

    auto* camera = IRyWindowInterfaceCamera::cast(host.services(), window->getInterface(3));
    ASSERT_NE(nullptr, camera);
    const double location[3] = {0.5, -60.0, 0.25};
    const double look[3] = {0.0, 1.0, 0.0};
    const double upward[3] = {0.0, 0.0, 1.0};
    ASSERT_EQ(0, camera->setCameraLocation(0, location));
    ASSERT_EQ(0, camera->setCameraDirection(0, look));
    ASSERT_EQ(0, camera->setCameraUpVector(0, upward));
    ASSERT_EQ(0, camera->setProjectionMode(0, IRyRenderingInterfaceWindow::PROJECTION_ORTHOGRAPHIC));
    ASSERT_EQ(0, camera->setViewScale(0, 0.5));
    ASSERT_EQ(0, camera->setFogType(0, IRyWindowInterfaceCamera::FOG_RELATIVE));
    double minimumRange = 0, startFraction = 0, endFraction = 0;
    // The camera's fog values are read, not set, so the expected fog follows whatever the camera
    // holds.
    camera->getFogMinimumRange(0, &minimumRange);
    camera->getFogStart(0, &startFraction);
    camera->getFogEnd(0, &endFraction);

    BRyView* view = world->findView(viewId);
    auto* win32 = IRyViewInterfaceWin32::cast(host.services(), view->getInterface(IRyViewInterfaceWin32::INTERFACE_ID));
    ASSERT_NE(nullptr, win32);
    const CRyRect placement(0, 0, 200, 100);
    ASSERT_EQ(0, win32->setWindowRect(&placement));
    qvetTestPumpMessages(100);
    // Clears what creating and placing the window reported, so that the check below covers the
    // paint alone.
    host.clearErrors();
    host.clearPrinted();
    // The attributes are read after this with no messages pumped in between, so the paint has to
    // be finished when update returns.
    win32->update();
    EXPECT_EQ(0, reportsFrom(host, "CRyRenderingDeviceContextOpenGL.cpp"));

    // Every member lies in the view, none is clipped: all count.
    ZBufferRanges reference(openGLRuntime(), worldId);
    reference.reset();
    const float direction[3] = {0.0f, 1.0f, 0.0f};
    const float upF[3] = {0.0f, 0.0f, 1.0f};
    for (const Member& m : members) {
        const MaterialSpec& wanted = kMaterials[m.material];
        const Vec size = sub(m.high, m.low);
        reference.add(2, 4, location, direction, m.low.data(), size.data(), wanted.fog || wanted.edgeFog);
    }
    double n = 0, f = 0, fn = 0, ff = 0;
    // The 0.5 passed twice equals the view scale set on the camera above; the two must change
    // together.
    reference.compute(location, direction, upF, 2, 45.0, 0.5, 1.0, 0.5, 0.0, 0, nullptr, nullptr, &n, &f, &fn, &ff);
    const double lo = std::min(n, fn);
    const double hi = std::max(f, ff);
    const double range = std::max(hi - lo, minimumRange);
    const double start = lo + range * startFraction;
    // A camera end fraction of 0 is raised to 0.001f before the division, as the relative mode
    // does for a far divisor of 0.
    const double end = lo + range / std::max(endFraction, static_cast<double>(0.001f));
    const auto attribute = [&](CRyRenderingDeviceContextOpenGL::Attribute a) {
        return static_cast<const CRyDebugAttributeFloatReadOnly*>(context->attribute(a))->value();
    };
    EXPECT_EQ(static_cast<float>(start), attribute(CRyRenderingDeviceContextOpenGL::ATTRIBUTE_FOG_START));
    EXPECT_EQ(static_cast<float>(end), attribute(CRyRenderingDeviceContextOpenGL::ATTRIBUTE_FOG_END));
    EXPECT_EQ(static_cast<float>(reference.nearDepth()), attribute(CRyRenderingDeviceContextOpenGL::ATTRIBUTE_NEAR));
    EXPECT_EQ(static_cast<float>(reference.smallestFarDepth()),
              attribute(CRyRenderingDeviceContextOpenGL::ATTRIBUTE_SMALLEST_FAR));

    host.clearErrors();
    host.clearPrinted();
    // Deleting the window must detach the context, which the fixture still owns by id and deletes
    // in TearDown. The view goes after the window that showed it.
    EXPECT_EQ(0, world->deleteWindow(windowId));
    EXPECT_EQ(0, context->attachedViewId());
    EXPECT_EQ(0, world->deleteView(viewId));
    host.clearErrors();
    host.clearPrinted();
}

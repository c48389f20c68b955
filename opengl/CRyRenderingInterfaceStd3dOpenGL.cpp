/*
 * Draws 3D primitives through fixed-function OpenGL in the context that is current. The
 * constructor loads the viewport, projection and modelview; from then on setOrigin moves the
 * modelview and the clip planes, and primitives arrive in coordinates relative to that origin.
 * Meshes and edge lists collect in two batches that reach GL when one fills, when the origin
 * changes or on an explicit flush, while the other primitives go to GL at once and so may overtake
 * them. The state setters do not flush, so a batch is drawn under the GL state in force at its
 * flush.
 */
#include "opengl/CRyRenderingInterfaceStd3dOpenGL.h"

#include "IRyCRT.h"
#include "core/CRyModuleHost.h"
#include "core/RyPrefetch.h"
#include "opengl/CRyLibExtOpenGL.h"
#include "opengl/CRyRenderingDeviceTextureManager.h"
#include "opengl/RyGLMatrix.h"
#include "opengl/RyGLState.h"
#include "opengl/RyMeshBatchCopy.h"
#include "RyEdgeListWalk.h"
#include "platform/win32/gl.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using OpenGLHost = CRyModuleHost<openGLRuntime>;

// The colours of the most recent setMaterial, read by every edge operation.
// Only one drawing interface draws at a time.
std::uint8_t g_edgeBaseColour[4] = {0, 0, 0, 255};
// The far end of the blend in mixEdgeColour: fade 0 gives g_edgeBaseColour, fade 1 gives this one.
std::uint8_t g_edgeColour[4] = {0, 0, 0, 255};

// A detail measure that nothing could make: datasets then draw in full.
const float kUnmeasured = IRyRenderingInterfaceStd3d::UNMEASURED_DETAIL_SCALE;
// Multiplies the detail threshold while m_coarse is set: a threshold of 2 becomes 0.04.
const float kCoarseThresholdFactor = 0.02f;
// Below this squared distance from the eye a segment is not measured.
const float kNearestMeasuredDistanceSquared = 0.001f;

// One comparison tests three floats, because a NaN from any difference survives the sum and NaN ==
// 0 is false. This needs strict IEEE arithmetic: a fast-math build may fold x - x to 0 and let bad
// vertices through.
bool finite3(const float v[3])
{
    // x - x is 0 for every finite x and NaN otherwise.
    return (v[0] - v[0]) + (v[1] - v[1]) + (v[2] - v[2]) == 0.0f;
}

bool finite3(const double v[3])
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

float dot3(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The result must not share storage with a or b, since later components still read entries that
// earlier ones would have overwritten.
void cross3(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Keeps negative counts from turning into huge values in the conversions to unsigned, and negative
// sizes from reaching glViewport.
int nonNegative(int count)
{
    return count > 0 ? count : 0;
}

struct Specular {
    GLfloat colour[4];
    GLfloat exponent;
};

// From class 1 to 3 the highlight gets brighter and tighter. Class 0 and unknown classes have a
// black specular colour, so their exponent has no visible effect. The exponents stay within the 0
// to 128 that GL accepts.
Specular specularOf(int shininessClass)
{
    switch (shininessClass) {
    case 0: return {{0.0f, 0.0f, 0.0f, 1.0f}, 128.0f};
    case 1: return {{0.3f, 0.3f, 0.3f, 1.0f}, 4.0f};
    case 2: return {{0.5f, 0.5f, 0.5f, 1.0f}, 8.0f};
    case 3: return {{1.0f, 1.0f, 1.0f, 1.0f}, 16.0f};
    default: return {{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f};
    }
}

void enableIf(GLenum capability, bool on)
{
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

// Leaves the modelview as the current matrix mode; drawFrame counts on this when it calls
// glLoadIdentity right afterwards.
void loadProjection(const RyGLMatrix& matrix)
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(matrix.m);
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

// Brackets a stretch with one of the five stopwatches; a timer the host did
// not give is simply not measured.
class CRyRenderingInterfaceStd3dOpenGL::TimerScope {
public:
    // The timer pointer is copied here, so timers must not be released while a scope is open.
    // Scopes on different timers may nest: a line batch that fills up during drawEdgeList runs
    // under both TIMER_EDGE_LIST and TIMER_LINE.
    TimerScope(const CRyRenderingInterfaceStd3dOpenGL& owner, Timer timer) : m_timer(owner.m_timers[timer])
    {
        if (m_timer != nullptr) {
            m_timer->start();
        }
    }
    ~TimerScope()
    {
        if (m_timer != nullptr) {
            m_timer->stop();
        }
    }
    // A copy would stop the same timer a second time.
    TimerScope(const TimerScope&) = delete;
    TimerScope& operator=(const TimerScope&) = delete;

private:
    IRyCRTTimer* m_timer;
};

// Issues GL calls, so the target context must be current already. Problems do not stop
// construction: a refused buffer or an unusable camera is reported and remembered in the members.
// The origin starts at zero, so until setOrigin moves it, coordinates count as world coordinates.
CRyRenderingInterfaceStd3dOpenGL::CRyRenderingInterfaceStd3dOpenGL(CRyRenderingDeviceTextureManagerProxy* textureProxy,
                                                                   const View& view)
    : m_textureProxy(textureProxy), m_projectionType(view.projectionType), m_eye{}, m_direction{}, m_right{},
      m_up{}, m_origin{}, m_eyeRelative{}, m_viewerNormal{}, m_detailThreshold(view.detailThreshold),
      m_pixelSizeConstant(static_cast<float>(view.pixelSizeConstant)),
      m_pixelSizePerDepth(static_cast<float>(view.pixelSizePerDepth)), m_clipPlaneCount(0),
      m_clipPlanesEnabled(false), m_clipPlanesDirty(true), m_pointsEnabled(true), m_coarse(false),
      m_lineVertices(nullptr), m_lineVertexCount(0), m_meshVertices(nullptr), m_meshVertexCount(0),
      m_meshIndexCount(0), m_meshIndices(nullptr), m_arraysBoundTo(nullptr), m_timers{}, m_linesDrawn(0),
      m_trianglesDrawn(0), m_cameraUsable(true), m_originUsable(true)
{
    // Without host services the timers and buffers stay null, and the check below treats that like
    // a refused allocation.
    IRyCRT* crt = OpenGLHost::services();
    if (crt != nullptr) {
        for (IRyCRTTimer*& timer : m_timers) {
            timer = crt->createTimer();
        }
        const int pool = OpenGLHost::pool();
        m_lineVertices =
            static_cast<LineVertex*>(crt->alloc(sizeof(LineVertex) * LINE_BATCH_VERTICES, pool, __FILE__, __LINE__));
        m_meshVertices =
            static_cast<MeshVertex*>(crt->alloc(sizeof(MeshVertex) * MESH_BATCH_VERTICES, pool, __FILE__, __LINE__));
        m_meshIndices = static_cast<std::uint32_t*>(
            crt->alloc(sizeof(std::uint32_t) * MESH_BATCH_INDICES, pool, __FILE__, __LINE__));
    }
    // Either all three buffers exist or none does, so a line batch is never held without its mesh
    // counterpart.
    if (m_lineVertices == nullptr || m_meshVertices == nullptr || m_meshIndices == nullptr) {
        releaseBuffers();
        report(__LINE__);
    }

    // The viewer normal is the reversed view direction. Lines, points and screen-aligned triangles
    // use it as their normal, which lights them as if they faced the viewer squarely. With the
    // origin at zero, the relative eye is simply the eye.
    for (int k = 0; k < 3; ++k) {
        m_eye[k] = view.eye[k];
        m_direction[k] = view.direction[k];
        m_up[k] = view.up[k];
        m_viewerNormal[k] = -view.direction[k];
        m_eyeRelative[k] = static_cast<float>(view.eye[k]);
    }
    // Direction (0, 0, -1) and up (0, 1, 0) give right (1, 0, 0). Nothing is normalized here, so
    // the lengths of the given vectors carry over into placeOnScreen.
    cross3(m_direction, m_up, m_right);
    // Tested before the first matrix is loaded, so that GL gets no modelview made from NaN or
    // infinite values.
    m_cameraUsable = finite3(m_eye) && finite3(m_direction) && finite3(m_up);
    if (m_cameraUsable) {
        loadModelview();
    }

    const CRyRect& layer = view.layer;
    const int requestHeight = view.request.bottom - view.request.top;
    // GL counts viewport rows from the bottom, the layer from the top. In a request 600 high, a
    // layer from 100 to 400 starts at row 600 - 400 = 200 and is 300 high. A negative size would
    // make GL refuse the call and keep the old viewport, hence the clamp to 0.
    glViewport(layer.left, requestHeight - layer.bottom, nonNegative(layer.right - layer.left),
               nonNegative(layer.bottom - layer.top));
    setFogAndAntialiasing(view.fogStart, view.fogEnd, view.antialiasing);

    RyGLMatrix projection = RyGLMatrix::identity();
    switch (m_projectionType) {
    case PROJECTION_PERSPECTIVE:
        // A view angle of 0 or 180 degrees, or depths that make no frustum,
        // would hand GL infinite or NaN values.
        if (!(view.fieldOfView > 0.0f && view.fieldOfView < 180.0f && view.nearDepth > 0.0f &&
              view.farDepth > view.nearDepth && std::isfinite(view.farDepth))) {
            // The projection stays the identity, so the load after the switch still hands GL
            // finite values.
            m_cameraUsable = false;
            report(__LINE__);
            break;
        }
        projection = RyGLMatrix::perspective(layer, view.nearDepth, view.farDepth, view.fieldOfView);
        break;
    case PROJECTION_ORTHOGRAPHIC:
        // Written as a negated conjunction so that a NaN, which fails every comparison, is refused
        // as well. Unlike in the perspective case, the near depth may be zero or negative here.
        if (!(view.orthoUnitsPerPixel > 0.0f && std::isfinite(view.orthoUnitsPerPixel) &&
              view.farDepth > view.nearDepth && std::isfinite(view.nearDepth) && std::isfinite(view.farDepth))) {
            m_cameraUsable = false;
            report(__LINE__);
            break;
        }
        projection = RyGLMatrix::orthographic(layer, view.nearDepth, view.farDepth, view.orthoUnitsPerPixel);
        break;
    // Type 0 is reported while other unknown types pass silently; both go on with the identity
    // projection, and facesViewer then answers false for every normal.
    case 0:
        report(__LINE__);
        break;
    default:
        break;
    }
    loadProjection(projection);
    if (!m_cameraUsable) {
        report(__LINE__);
    }
    for (IRyCRTTimer* timer : m_timers) {
        if (timer != nullptr) {
            timer->reset();
        }
    }
}

// Draws nothing: whatever is still batched is discarded with the buffers, so flushLines and
// flushTriangles have to come first.
CRyRenderingInterfaceStd3dOpenGL::~CRyRenderingInterfaceStd3dOpenGL()
{
    releaseBuffers();
    releaseTimers();
}

// Runs on a failed construction and again in the destructor; nulling the pointers keeps the second
// run from freeing twice. The counts go back to zero with them, so no later flush reads a buffer
// that is gone.
void CRyRenderingInterfaceStd3dOpenGL::releaseBuffers()
{
    IRyCRT* crt = OpenGLHost::services();
    const int pool = OpenGLHost::pool();
    if (crt != nullptr) {
        if (m_lineVertices != nullptr) {
            crt->free(m_lineVertices, pool, __FILE__, __LINE__);
        }
        if (m_meshVertices != nullptr) {
            crt->free(m_meshVertices, pool, __FILE__, __LINE__);
        }
        if (m_meshIndices != nullptr) {
            crt->free(m_meshIndices, pool, __FILE__, __LINE__);
        }
    }
    m_lineVertices = nullptr;
    m_meshVertices = nullptr;
    m_meshIndices = nullptr;
    m_lineVertexCount = 0;
    m_meshVertexCount = 0;
    m_meshIndexCount = 0;
}

void CRyRenderingInterfaceStd3dOpenGL::releaseTimers()
{
    for (IRyCRTTimer*& timer : m_timers) {
        if (timer != nullptr) {
            timer->release();
            timer = nullptr;
        }
    }
}

// The caller passes its own __LINE__, so the host's error names the check that failed and not this
// helper.
void CRyRenderingInterfaceStd3dOpenGL::report(int line) const
{
    if (IRyCRT* crt = OpenGLHost::services()) {
        crt->error(__FILE__, line);
    }
}

// An index out of range or an absent timer reads as 0 seconds, which a caller cannot tell from a
// timer that never ran.
double CRyRenderingInterfaceStd3dOpenGL::timerSeconds(Timer timer) const
{
    if (timer < 0 || timer >= TIMER_COUNT || m_timers[timer] == nullptr) {
        return 0.0;
    }
    return m_timers[timer]->elapsed();
}

// Has to run again whenever m_origin changes, because vertices are given relative to it, and
// before applyClipPlanes, because GL ties clip planes to the modelview it finds.
void CRyRenderingInterfaceStd3dOpenGL::loadModelview()
{
    const RyGLMatrix modelview = RyGLMatrix::lookAt(m_eye, m_origin, m_direction, m_up);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelview.m);
}

void CRyRenderingInterfaceStd3dOpenGL::setFogAndAntialiasing(float fogStart, float fogEnd, bool antialiasing)
{
    dropGLErrors();
    if (antialiasing) {
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_POLYGON_SMOOTH);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
        glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
    } else {
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_POLYGON_SMOOTH);
    }
    // A range that is not finite leaves the context's previous fog distances in force.
    if (std::isfinite(fogStart) && std::isfinite(fogEnd)) {
        glFogf(GL_FOG_START, fogStart);
        glFogf(GL_FOG_END, fogEnd);
    }
    dropGLErrors();
}

// --- State set by the region renderer ---------------------------------------

void CRyRenderingInterfaceStd3dOpenGL::setPass(bool depthMask, bool colourMask, bool stipple, int depthMode,
                                               bool blend)
{
    // The alpha test goes with blending: fragments that fail it are discarded before the depth
    // buffer is written, so they cannot hide what is drawn behind them later.
    enableIf(GL_BLEND, blend);
    enableIf(GL_ALPHA_TEST, blend);
    glDepthMask(depthMask ? GL_TRUE : GL_FALSE);
    enableIf(GL_POLYGON_STIPPLE, stipple);
    const GLboolean colour = colourMask ? GL_TRUE : GL_FALSE;
    glColorMask(colour, colour, colour, colour);
    switch (depthMode) {
    // GL_EQUAL passes just the fragments whose depth an earlier pass laid down. The geometry must
    // go through exactly the same transformation in both passes, or rounding makes fragments drop
    // out.
    case 0:
        glDepthFunc(GL_EQUAL);
        glEnable(GL_DEPTH_TEST);
        break;
    // With GL_LESS the first of two surfaces at equal depth stays visible, so drawing order
    // matters between coplanar ones.
    case 1:
        glDepthFunc(GL_LESS);
        glEnable(GL_DEPTH_TEST);
        break;
    // With the depth test disabled GL writes no depth either, so in this mode depthMask has no
    // effect. Other mode values leave the depth state of the pass before.
    case 2:
        glDepthFunc(GL_LESS);
        glDisable(GL_DEPTH_TEST);
        break;
    default:
        break;
    }
}

// Waiting batches are not flushed here. Batched edges carry the colour they got when appended, but
// batched triangles take the current GL colour, and both take lighting, width and the rest from
// the state at their flush. Flush before a change of material.
void CRyRenderingInterfaceStd3dOpenGL::setMaterial(std3dmaterial_t material)
{
    // The flag is inverted: zero turns the offset on. It applies to filled polygons and leaves
    // lines and points alone.
    enableIf(GL_POLYGON_OFFSET_FILL, material.noPolygonOffset == 0);
    enableIf(GL_LIGHTING, material.lighting != 0);
    enableIf(GL_FOG, material.fog != 0);

    glColor4ub(material.colour[0], material.colour[1], material.colour[2], material.colour[3]);
    // GL holds one current colour, but edges blend two, so both are kept here for mixEdgeColour.
    std::memcpy(g_edgeBaseColour, material.baseColour, 4);
    std::memcpy(g_edgeColour, material.colour, 4);

    // GL refuses sizes that are not positive; the last good size stays.
    const float width = material.lineWidth;
    if (width > 0.0f && std::isfinite(width)) {
        glLineWidth(width);
        glPointSize(width);
    }

    const Specular specular = specularOf(material.shininessClass);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular.colour);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, specular.exponent);

    // A double-sided material needs both settings: no culling, so that back faces are drawn at
    // all, and two-sided lighting, so that they are lit with the reversed normal.
    const bool doubleSided = material.doubleSided != 0;
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, doubleSided ? GL_TRUE : GL_FALSE);
    enableIf(GL_CULL_FACE, !doubleSided);

    // While the colour logic operation is on, GL does no blending, so it overrides the blend
    // setting of setPass. Drawing the same thing twice with XOR restores the pixels.
    if (material.xorDrawing != 0) {
        glLogicOp(GL_XOR);
        glEnable(GL_COLOR_LOGIC_OP);
    } else {
        glDisable(GL_COLOR_LOGIC_OP);
    }

    // Id 0 means no texture. Binding alone shows nothing yet: texturing is switched on inside
    // drawTexturedTriangles, for the length of that call.
    const std::int32_t textureId = material.textureId;
    if (textureId != 0 && m_textureProxy != nullptr) {
        // A texture that cannot be bound leaves the one bound before.
        m_textureProxy->bindTexture(textureId);
    }
}

// Point lights take the first GL lights and directional ones follow, until MAX_LIGHTS is reached.
// With 3 point and 2 directional lights, GL lights 0 to 2 are points, and 3 and 4 are directional
// entries 0 and 1. An entry that is not finite is reported and its GL light stays off; later
// entries do not move up.
void CRyRenderingInterfaceStd3dOpenGL::setLights(std::uint32_t ambient, int pointCount,
                                                 const lightentry_t pointLights[], int directionalCount,
                                                 const lightentry_t directionalLights[])
{
    // Turning them off first keeps lights of an earlier, longer list from shining on.
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        glDisable(GL_LIGHT0 + i);
    }
    // Reads the bytes in memory order, red first, so on a little-endian machine 0xff0000ff is
    // opaque red. A byte of 255 becomes 1 and 51 becomes 0.2.
    auto channels = [](std::uint32_t rgba, GLfloat out[4]) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &rgba, 4);
        for (int c = 0; c < 4; ++c) {
            out[c] = bytes[c] / 255.0f;
        }
    };
    GLfloat modelAmbient[4];
    channels(ambient, modelAmbient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);

    if (pointLights == nullptr) {
        pointCount = 0;
    }
    if (directionalLights == nullptr) {
        directionalCount = 0;
    }
    pointCount = nonNegative(pointCount);
    directionalCount = nonNegative(directionalCount);

    // Positions are loaded under an identity modelview: eye coordinates.
    glMatrixMode(GL_MODELVIEW);
    // GL transforms a light position by the modelview at the time of glLightfv. Pushing saves the
    // camera's matrix for the glPopMatrix below, and the lights stay fixed to the eye when
    // setOrigin later loads another modelview.
    glPushMatrix();
    glLoadIdentity();
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int light = 0; light < MAX_LIGHTS; ++light) {
        const bool point = light < pointCount;
        if (!point && light - pointCount >= directionalCount) {
            break;
        }
        const lightentry_t& entry = point ? pointLights[light] : directionalLights[light - pointCount];
        const float x = entry.x;
        const float y = entry.y;
        const float z = entry.z;
        const float where[3] = {x, y, z};
        if (!finite3(where)) {
            report(__LINE__);
            continue;
        }
        const GLenum name = GL_LIGHT0 + light;
        GLfloat diffuse[4];
        channels(entry.colour, diffuse);
        // The fourth component chooses the kind of light: with 1 the entry is a place, with 0 it
        // is a direction pointing towards the light.
        const GLfloat position[4] = {x, y, z, point ? 1.0f : 0.0f};
        glLightfv(name, GL_AMBIENT, black);
        glLightfv(name, GL_DIFFUSE, diffuse);
        // Highlights come from point lights alone. The value has to be set for each light, as GL's
        // default specular colour is white for light 0 and black for the others.
        glLightfv(name, GL_SPECULAR, point ? white : black);
        glLightfv(name, GL_POSITION, position);
        glEnable(name);
    }
    glPopMatrix();
}

// glClear respects the depth mask, so the mask must be on or nothing is cleared. The mask stays on
// and the depth test off until the next setPass.
void CRyRenderingInterfaceStd3dOpenGL::clearDepth()
{
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
}

// Stores the planes without touching GL; the next setOrigin with a usable origin applies them.
// Null or a count of 0 clears the list. Planes that are not finite are reported and left out, and
// later ones close the gap: of three planes with a bad second, the first and third are held.
// Planes past the first MAX_CLIP_PLANES are not looked at, even when an earlier one was refused.
void CRyRenderingInterfaceStd3dOpenGL::setClipPlanes(int count, const CRyVector4d planes[])
{
    m_clipPlaneCount = 0;
    if (planes != nullptr) {
        const int kept = count < MAX_CLIP_PLANES ? nonNegative(count) : static_cast<int>(MAX_CLIP_PLANES);
        for (int i = 0; i < kept; ++i) {
            const CRyVector4d& plane = planes[i];
            if (!(std::isfinite(plane.a) && std::isfinite(plane.b) && std::isfinite(plane.c) &&
                  std::isfinite(plane.d))) {
                report(__LINE__);
                continue;
            }
            m_clipPlanes[m_clipPlaneCount++] = plane;
        }
    }
    m_clipPlanesDirty = true;
}

// Takes effect at the next setOrigin, like setClipPlanes. With no planes held, on and off come to
// the same GL state, so nothing is marked.
void CRyRenderingInterfaceStd3dOpenGL::enableClipPlanes(bool enabled)
{
    if (enabled == m_clipPlanesEnabled) {
        return;
    }
    m_clipPlanesEnabled = enabled;
    if (m_clipPlaneCount > 0) {
        m_clipPlanesDirty = true;
    }
}

// GL converts each equation to eye coordinates with the modelview current at glClipPlane, so the
// matrix for the present origin must be loaded before this runs. Planes beyond the count are
// disabled, which also removes those of an earlier, longer list.
void CRyRenderingInterfaceStd3dOpenGL::applyClipPlanes()
{
    const int count = m_clipPlanesEnabled ? m_clipPlaneCount : 0;
    const double* o = m_origin;
    for (int i = 0; i < GL_CLIP_PLANE_COUNT; ++i) {
        const GLenum name = GL_CLIP_PLANE0 + i;
        if (i < count) {
            // For the plane (1, 0, 0, -5), which keeps x >= 5, and origin (3, 0, 0), the last term
            // becomes -5 + 3 = -2, so GL keeps relative x >= 2.
            const CRyVector4d& p = m_clipPlanes[i];
            // The plane moved into coordinates relative to the origin.
            const GLdouble equation[4] = {p.a, p.b, p.c, p.d + p.a * o[0] + p.b * o[1] + p.c * o[2]};
            glClipPlane(name, equation);
            glEnable(name);
        } else {
            glDisable(name);
        }
    }
}

// --- Origin and detail ------------------------------------------------------

void CRyRenderingInterfaceStd3dOpenGL::setOrigin(const double origin[3])
{
    if (origin == nullptr || !finite3(origin)) {
        // Coordinates relative to an origin that is not a place draw nowhere.
        m_originUsable = false;
        report(__LINE__);
        return;
    }
    m_originUsable = true;
    // An exact comparison: datasets that share an origin skip the flush and the matrix load, and
    // so can share a batch.
    if (origin[0] != m_origin[0] || origin[1] != m_origin[1] || origin[2] != m_origin[2]) {
        // The waiting vertices are relative to the old origin and must be drawn before its
        // modelview is replaced. Doing so ahead of the timer scope keeps this drawing out of the
        // setup time.
        flushLines();
        flushTriangles();
        TimerScope timed(*this, TIMER_SETUP);
        dropGLErrors();
        for (int k = 0; k < 3; ++k) {
            m_origin[k] = origin[k];
            // Subtracting in double before narrowing keeps nearby detail: eye 100000000.25 and
            // origin 100000000 give 0.25, while floats of that size are 8 apart.
            m_eyeRelative[k] = static_cast<float>(m_eye[k] - origin[k]);
        }
        if (m_cameraUsable) {
            loadModelview();
        }
        // The plane equations contain the origin, so they have to be worked out again.
        if (m_clipPlaneCount > 0) {
            m_clipPlanesDirty = true;
        }
    }
    // Reached even when the origin is unchanged, since setClipPlanes and enableClipPlanes just
    // leave a mark. In that case nothing has been flushed, so geometry meant for the old planes
    // has to be flushed before they are changed.
    if (m_clipPlanesDirty) {
        TimerScope timed(*this, TIMER_SETUP);
        applyClipPlanes();
        m_clipPlanesDirty = false;
    }
}

// Estimates how large something of the given size appears, for the caller to compare with the
// threshold. Whatever cannot be measured, such as missing points, an unset pixel size or an eye
// too close, yields kUnmeasured. Either output pointer may be null.
void CRyRenderingInterfaceStd3dOpenGL::measureDetail(const float p0[3], const float p1[3], float size, float* scale,
                                                     float* threshold)
{
    TimerScope timed(*this, TIMER_SETUP);
    float measured = kUnmeasured;
    float detail = static_cast<float>(m_detailThreshold);
    if (m_coarse) {
        detail *= kCoarseThresholdFactor;
    }
    const bool pointsGiven = p0 != nullptr && p1 != nullptr;
    switch (m_projectionType) {
    case 0:
        report(__LINE__);
        break;
    case PROJECTION_ORTHOGRAPHIC:
        // A pixel size of 0 (a view scale of 0, or never set) measures
        // nothing rather than an infinite size.
        if (m_pixelSizeConstant > 0.0f && std::isfinite(m_pixelSizeConstant)) {
            // Depth plays no part in an orthographic view, so the points are not needed: size 2 at
            // 0.5 units per pixel measures 4.
            measured = size / m_pixelSizeConstant;
        }
        break;
    case PROJECTION_PERSPECTIVE: {
        if (!pointsGiven || !(m_pixelSizePerDepth > 0.0f && std::isfinite(m_pixelSizePerDepth))) {
            break;
        }
        // The point of the segment nearest the eye decides its size.
        const float d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float toEye[3] = {m_eyeRelative[0] - p0[0], m_eyeRelative[1] - p0[1], m_eyeRelative[2] - p0[2]};
        // Projects the eye onto the segment without dividing yet. For p0 (0, 0, 0), p1 (4, 0, 0)
        // and relative eye (1, 3, 0), t is 4 and the squared length 16, so f is 0.25, the nearest
        // point (1, 0, 0) and the squared distance 9. The division is reached just for 0 < t <
        // lengthSquared, so a segment of length zero stays at p0 and divides nothing.
        const float t = dot3(toEye, d);
        const float lengthSquared = dot3(d, d);
        float q[3] = {p0[0], p0[1], p0[2]};
        if (t > 0.0f) {
            if (t >= lengthSquared) {
                q[0] = p1[0];
                q[1] = p1[1];
                q[2] = p1[2];
            } else {
                const float f = t / lengthSquared;
                for (int k = 0; k < 3; ++k) {
                    q[k] = p0[k] + d[k] * f;
                }
            }
        }
        const float e[3] = {q[0] - m_eyeRelative[0], q[1] - m_eyeRelative[1], q[2] - m_eyeRelative[2]};
        const float distanceSquared = dot3(e, e);
        if (distanceSquared > kNearestMeasuredDistanceSquared) {
            // This is the square of the size in pixels, which spares a square root: size 2 at
            // distance 100 with 0.01 units per pixel and depth gives 4 / 0.0001 / 10000 = 4, that
            // is 2 pixels squared.
            measured = size * size / (m_pixelSizePerDepth * m_pixelSizePerDepth) / distanceSquared;
        }
        break;
    }
    default:
        break;
    }
    // Catches a size that is not finite and quotients that overflowed.
    if (!std::isfinite(measured)) {
        measured = kUnmeasured;
    }
    if (scale != nullptr) {
        *scale = measured;
    }
    if (threshold != nullptr) {
        *threshold = detail;
    }
}

// --- Immediate primitives ---------------------------------------------------

void CRyRenderingInterfaceStd3dOpenGL::drawLines(int pointCount, const float points[][3])
{
    if (points == nullptr || pointCount < 2 || !drawingAllowed()) {
        return;
    }
    TimerScope timed(*this, TIMER_LINE);
    glNormal3fv(m_viewerNormal);
    int drawn = 0;
    glBegin(GL_LINES);
    // Points are taken in pairs, so an odd last one is ignored: 5 points make 2 lines. A bad point
    // costs just its own pair.
    for (int i = 0; i + 1 < pointCount; i += 2) {
        if (finite3(points[i]) && finite3(points[i + 1])) {
            glVertex3fv(points[i]);
            glVertex3fv(points[i + 1]);
            ++drawn;
        }
    }
    glEnd();
    m_linesDrawn += drawn;
}

// World units per pixel at the depth of the origin, measured along the view direction. At depth
// 100 with 0.01 per depth and constant 0 a pixel is 1 unit; a maximum of 0.5 then gives 0.5, so
// beyond that depth 2D figures shrink on screen instead of keeping their pixel size.
float CRyRenderingInterfaceStd3dOpenGL::screenPixelSize(float maximumPixelSize) const
{
    const double depth = (m_origin[0] - m_eye[0]) * m_direction[0] + (m_origin[1] - m_eye[1]) * m_direction[1] +
                         (m_origin[2] - m_eye[2]) * m_direction[2];
    const float pixel = static_cast<float>(depth) * m_pixelSizePerDepth + m_pixelSizeConstant;
    return pixel > maximumPixelSize ? maximumPixelSize : pixel;
}

void CRyRenderingInterfaceStd3dOpenGL::placeOnScreen(const float offset[2], float pixelSize, float out[3]) const
{
    const float u = offset[0] * pixelSize;
    const float v = offset[1] * pixelSize;
    for (int k = 0; k < 3; ++k) {
        out[k] = m_right[k] * u + m_up[k] * v;
    }
}

void CRyRenderingInterfaceStd3dOpenGL::drawLines2D(float maximumPixelSize, int pointCount, const float points[][2])
{
    if (points == nullptr || pointCount < 2) {
        return;
    }
    const float pixel = screenPixelSize(maximumPixelSize);
    for (int i = 0; i + 1 < pointCount; i += 2) {
        float ends[2][3];
        placeOnScreen(points[i], pixel, ends[0]);
        placeOnScreen(points[i + 1], pixel, ends[1]);
        // Each segment passes through drawLines on its own, which applies the finite test and the
        // counting, so one bad segment does not affect the rest.
        drawLines(2, ends);
    }
}

void CRyRenderingInterfaceStd3dOpenGL::drawTriangle2D(float maximumPixelSize, const float p0[2], const float p1[2],
                                                      const float p2[2])
{
    if (p0 == nullptr || p1 == nullptr || p2 == nullptr) {
        return;
    }
    const float pixel = screenPixelSize(maximumPixelSize);
    triangle3D_t triangle;
    placeOnScreen(p0, pixel, triangle.position[0]);
    placeOnScreen(p1, pixel, triangle.position[1]);
    placeOnScreen(p2, pixel, triangle.position[2]);
    // The same normal at all three corners lights the figure evenly, as if face on, whatever the
    // camera direction.
    for (auto& normal : triangle.normal) {
        std::memcpy(normal, m_viewerNormal, sizeof normal);
    }
    drawTriangles(1, &triangle);
}

void CRyRenderingInterfaceStd3dOpenGL::drawTexturedTriangle2D(float maximumPixelSize, const float p0[2],
                                                              const float t0[2], const float p1[2],
                                                              const float t1[2], const float p2[2],
                                                              const float t2[2])
{
    if (p0 == nullptr || p1 == nullptr || p2 == nullptr || t0 == nullptr || t1 == nullptr || t2 == nullptr) {
        return;
    }
    const float pixel = screenPixelSize(maximumPixelSize);
    texturedtriangle3D_t triangle;
    placeOnScreen(p0, pixel, triangle.position[0]);
    placeOnScreen(p1, pixel, triangle.position[1]);
    placeOnScreen(p2, pixel, triangle.position[2]);
    const float* texture[3] = {t0, t1, t2};
    for (int v = 0; v < 3; ++v) {
        std::memcpy(triangle.normal[v], m_viewerNormal, sizeof triangle.normal[v]);
        triangle.texture[v][0] = texture[v][0];
        triangle.texture[v][1] = texture[v][1];
    }
    drawTexturedTriangles(1, &triangle);
}

void CRyRenderingInterfaceStd3dOpenGL::drawPoint(const float point[3])
{
    if (point == nullptr) {
        return;
    }
    // A point is three consecutive floats, the same layout as one row of the array that drawPoints
    // takes.
    drawPoints(1, reinterpret_cast<const float(*)[3]>(point));
}

// The size on screen is the line width of the last setMaterial that had a usable one, as that call
// sets both.
void CRyRenderingInterfaceStd3dOpenGL::drawPoints(int count, const float points[][3])
{
    if (!m_pointsEnabled || points == nullptr || count <= 0 || !drawingAllowed()) {
        return;
    }
    glNormal3fv(m_viewerNormal);
    glBegin(GL_POINTS);
    for (int i = 0; i < count; ++i) {
        if (finite3(points[i])) {
            glVertex3fv(points[i]);
        }
    }
    glEnd();
}

// In perspective the answer depends on where the point lies; in an orthographic view it depends on
// the normal alone. The normal need not be of unit length, as just the sign counts. A face seen
// exactly edge-on gives 0 and counts as turned away.
bool CRyRenderingInterfaceStd3dOpenGL::facesViewer(const float point[3], const float normal[3]) const
{
    switch (m_projectionType) {
    case PROJECTION_PERSPECTIVE: {
        const float toEye[3] = {m_eyeRelative[0] - point[0], m_eyeRelative[1] - point[1],
                                m_eyeRelative[2] - point[2]};
        return dot3(toEye, normal) > 0.0f;
    }
    case PROJECTION_ORTHOGRAPHIC:
        return dot3(m_viewerNormal, normal) > 0.0f;
    default:
        return false;
    }
}

// With base 100 and colour 200, fade 0.5 gives 150, fade 2 gives 300 cut to 255, and fade -2 gives
// -100 cut to 0. A NaN fade counts as 1, the full edge colour. Clamping has to come before the
// cast, because converting a float outside the byte's range is undefined.
void CRyRenderingInterfaceStd3dOpenGL::mixEdgeColour(float fade, std::uint8_t rgba[4])
{
    if (std::isnan(fade)) {
        fade = 1.0f;
    }
    // Beyond +-256 every channel that changes at all is saturated already;
    // the bound keeps an infinite fade from making 0 x infinity.
    if (fade > 256.0f) {
        fade = 256.0f;
    } else if (fade < -256.0f) {
        fade = -256.0f;
    }
    for (int c = 0; c < 4; ++c) {
        const float base = g_edgeBaseColour[c];
        float value = base + (static_cast<float>(g_edgeColour[c]) - base) * fade;
        if (value < 0.0f) {
            value = 0.0f;
        } else if (value > 255.0f) {
            value = 255.0f;
        }
        rgba[c] = static_cast<std::uint8_t>(value);
    }
}

// The callers have already checked the pointers, the coordinates and whether drawing is allowed.
// The mixed colour stays behind as GL's current colour until something sets another.
void CRyRenderingInterfaceStd3dOpenGL::drawSingleEdge(const float p0[3], const float p1[3], float fade)
{
    TimerScope timed(*this, TIMER_LINE);
    std::uint8_t colour[4];
    mixEdgeColour(fade, colour);
    glColor4ubv(colour);
    glNormal3fv(m_viewerNormal);
    glBegin(GL_LINES);
    glVertex3fv(p0);
    glVertex3fv(p1);
    glEnd();
    m_linesDrawn += 1;
}

void CRyRenderingInterfaceStd3dOpenGL::drawSilhouetteEdge(const float p0[3], const float p1[3],
                                                          const float normal0[3], const float normal1[3],
                                                          float fade)
{
    if (p0 == nullptr || p1 == nullptr || normal0 == nullptr || normal1 == nullptr || !drawingAllowed() ||
        !finite3(p0) || !finite3(p1)) {
        return;
    }
    // An edge is on the silhouette when exactly one of its two faces is turned to the viewer.
    // Testing p0 is enough: the edge lies in both faces, and on a flat face the sign is the same
    // at every point.
    if (facesViewer(p0, normal0) != facesViewer(p0, normal1)) {
        drawSingleEdge(p0, p1, fade);
    }
}

void CRyRenderingInterfaceStd3dOpenGL::drawEdge(const float p0[3], const float p1[3], const float normal0[3],
                                                const float normal1[3], bool always, float fade)
{
    if (p0 == nullptr || p1 == nullptr || !drawingAllowed() || !finite3(p0) || !finite3(p1)) {
        return;
    }
    // Hidden only when both faces turn away. With always set the normals are not read and may be
    // null.
    if (!always && (normal0 == nullptr || normal1 == nullptr ||
                    (!facesViewer(p0, normal0) && !facesViewer(p0, normal1)))) {
        return;
    }
    drawSingleEdge(p0, p1, fade);
}

void CRyRenderingInterfaceStd3dOpenGL::drawTriangles(int count, const triangle3D_t triangles[])
{
    if (triangles == nullptr || count <= 0 || !drawingAllowed()) {
        return;
    }
    TimerScope timed(*this, TIMER_TRIANGLE);
    int drawn = 0;
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < count; ++i) {
        const triangle3D_t& t = triangles[i];
        // A bad triangle is skipped before any of its vertices is sent; leaving out a single
        // vertex would shift the grouping by threes for the triangles after it.
        if (!finite3(t.position[0]) || !finite3(t.position[1]) || !finite3(t.position[2]) ||
            !finite3(t.normal[0]) || !finite3(t.normal[1]) || !finite3(t.normal[2])) {
            continue;
        }
        for (int v = 0; v < 3; ++v) {
            glNormal3fv(t.normal[v]);
            glVertex3fv(t.position[v]);
        }
        ++drawn;
    }
    glEnd();
    m_trianglesDrawn += drawn;
}

// Uses whatever texture was bound last, normally by setMaterial. Texturing is turned off again at
// the end so that other primitives stay plain.
void CRyRenderingInterfaceStd3dOpenGL::drawTexturedTriangles(int count, const texturedtriangle3D_t triangles[])
{
    if (triangles == nullptr || count <= 0 || !drawingAllowed()) {
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < count; ++i) {
        const texturedtriangle3D_t& t = triangles[i];
        const float* texture[3] = {t.texture[0], t.texture[1], t.texture[2]};
        bool usable = true;
        for (int v = 0; v < 3; ++v) {
            // The padding zero lets the three-value test check two texture coordinates.
            const float st[3] = {texture[v][0], texture[v][1], 0.0f};
            usable = usable && finite3(t.position[v]) && finite3(t.normal[v]) && finite3(st);
        }
        if (!usable) {
            continue;
        }
        for (int v = 0; v < 3; ++v) {
            glTexCoord2fv(t.texture[v]);
            glNormal3fv(t.normal[v]);
            glVertex3fv(t.position[v]);
        }
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

// --- Vertex arrays ----------------------------------------------------------

void CRyRenderingInterfaceStd3dOpenGL::drawIndexed(std::uint32_t indexCount, const std::uint32_t* indices,
                                                   const float* vertices)
{
    // The mesh batch draws many times in a row from the same arrays; only
    // the line batch and indexed triangles from the caller's memory point
    // the arrays elsewhere.
    if (vertices != m_arraysBoundTo) {
        // The cached address stands for the whole array setup, colour array off included. Code
        // that changes any of it must reset m_arraysBoundTo to null, as drawLineBatch does. New
        // contents at the same address need no new setup, since GL holds the pointer and not the
        // data.
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        // A vertex is laid out as three floats of normal followed by three of position, hence the
        // + 3 below.
        glNormalPointer(GL_FLOAT, sizeof(MeshVertex), vertices);
        glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), vertices + 3);
        m_arraysBoundTo = vertices;
    }
    // GL has read the client arrays by the time this returns, so the batch can be refilled and the
    // caller's memory released.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, indices);
}

// Triangles whose three indices lie inside the array and whose vertices are
// finite are drawn, in runs straight from the caller's memory; the others
// are dropped with one report for the call.
void CRyRenderingInterfaceStd3dOpenGL::drawIndexedTriangles(int vertexCount, const float vertices[][6],
                                                            int indexCount, const std::uint32_t indices[])
{
    if (vertices == nullptr || indices == nullptr || indexCount < 3 || vertexCount <= 0 || !drawingAllowed()) {
        return;
    }
    static_assert(sizeof(MeshVertex) == 6 * sizeof(float), "an indexed vertex is six floats");
    TimerScope timed(*this, TIMER_TRIANGLE);
    const std::uint32_t limit = static_cast<std::uint32_t>(vertexCount);
    // Of 8 indices 6 are used; the 2 left over count as dropped and lead to the report.
    const int whole = indexCount - indexCount % 3;
    bool dropped = whole != indexCount;
    int runStart = 0;
    int drawn = 0;
    // Draws the good triangles from runStart up to end. With four triangles and a bad second one,
    // indices 0 to 2 are drawn when the bad one is met, runStart moves to 6, and the final call
    // draws 6 to 11: three triangles in two calls.
    auto drawRun = [&](int end) {
        if (end > runStart) {
            drawIndexed(static_cast<std::uint32_t>(end - runStart), indices + runStart, vertices[0]);
            drawn += (end - runStart) / 3;
        }
    };
    for (int i = 0; i < whole; i += 3) {
        bool usable = true;
        for (int v = 0; v < 3 && usable; ++v) {
            const std::uint32_t index = indices[i + v];
            // The range test has to come first, as the finite tests read the vertex it guards.
            usable = index < limit && finite3(vertices[index]) && finite3(vertices[index] + 3);
        }
        if (!usable) {
            drawRun(i);
            runStart = i + 3;
            dropped = true;
        }
    }
    drawRun(whole);
    m_trianglesDrawn += drawn;
    if (dropped) {
        report(__LINE__);
    }
}

// Callers provide the timer scope. The counts are cleared even when there is no index to draw,
// because a mesh whose triangles were all dropped has still taken up vertices.
void CRyRenderingInterfaceStd3dOpenGL::drawMeshBatch()
{
    if (m_meshIndexCount > 0 && m_meshVertices != nullptr) {
        drawIndexed(m_meshIndexCount, m_meshIndices, m_meshVertices[0].normal);
    }
    m_meshVertexCount = 0;
    m_meshIndexCount = 0;
}

// Makes one batch vertex from each corner, a pair of vertex and normal index, and rebases the
// triangle indices onto the batch: with 100 vertices waiting, corner 7 becomes index 107.
// Everything is copied, so the caller's arrays are not needed after the call. Bad triangles are
// left out with one report for the mesh.
void CRyRenderingInterfaceStd3dOpenGL::drawMesh(int vertexCount, int normalCount, std::uint16_t cornerCount,
                                                int indexCount, const float vertices[][3], const float normals[][3],
                                                const std::uint16_t corners[][2], const std::uint16_t indices[])
{
    if (indexCount < 3 || cornerCount == 0 || vertices == nullptr || normals == nullptr || corners == nullptr ||
        indices == nullptr || !hasBatches() || !drawingAllowed()) {
        return;
    }
    // Makes room for the indices by drawing what waits. Vertices need no such test, since drawMesh
    // leaves fewer than MESH_FLUSH_VERTICES behind.
    if (m_meshIndexCount + static_cast<std::uint32_t>(indexCount) > MESH_BATCH_INDICES) {
        TimerScope timed(*this, TIMER_TRIANGLE);
        drawMeshBatch();
    }
    bool dropped = indexCount % 3 != 0;
    std::uint32_t taken = static_cast<std::uint32_t>(indexCount - indexCount % 3);
    {
        TimerScope timed(*this, TIMER_MESH);
        // One vertex per corner; a corner with an index beyond the arrays,
        // or with coordinates that are not finite, is marked unusable and
        // the triangles on it are left out. The copy checks the indices and
        // gathers the exponents of every coordinate it took; the corners
        // are looked at one by one only when something was wrong.
        const std::uint32_t vertexLimit = static_cast<std::uint32_t>(nonNegative(vertexCount));
        const std::uint32_t normalLimit = static_cast<std::uint32_t>(nonNegative(normalCount));
        auto usableCorner = [&](std::uint16_t c) {
            const std::uint16_t vertex = corners[c][0];
            const std::uint16_t normal = corners[c][1];
            return vertex < vertexLimit && normal < normalLimit && finite3(vertices[vertex]) &&
                   finite3(normals[normal]);
        };
        // A dataset's arrays are usually far from the last one's: asking for
        // all of their cache lines at once lets the misses overlap instead
        // of waiting for each in turn, the normals' and positions' behind
        // the corners'.
        // A mesh's corners seldom reach beyond as many vertices and normals
        // as there are corners.
        const std::size_t reached = cornerCount;
        ryPrefetchLines(corners, reached * sizeof corners[0]);
        ryPrefetchLines(normals, (normalLimit < reached ? normalLimit : reached) * sizeof normals[0]);
        ryPrefetchLines(vertices, (vertexLimit < reached ? vertexLimit : reached) * sizeof vertices[0]);
        ryPrefetchLines(indices, std::size_t{taken} * sizeof indices[0]);
        MeshVertex* out = m_meshVertices + m_meshVertexCount;
        // The batch always has a vertex to spare beyond a mesh (no more
        // than 1023 wait before one), which the copy's last store reaches.
        static_assert(MESH_FLUSH_VERTICES - 1 + 0xffff < MESH_BATCH_VERTICES, "a vertex beyond every mesh");
        static_assert(sizeof(MeshVertex) == sizeof(float[6]), "a mesh vertex is six floats");
        const RyMeshBatchCopy::CornerCopy copied =
            RyMeshBatchCopy::copyCorners(reinterpret_cast<float(*)[6]>(out[0].normal), corners, cornerCount,
                                         vertices, vertexLimit, normals, normalLimit);
        bool badCorner = copied.badIndex;
        if (copied.notFinite) {
            badCorner = true;
            // Unusable corners keep their place, zeroed, because the other corners' indices count
            // on it. The triangles that use them are dropped further down.
            for (std::uint32_t c = 0; c < cornerCount; ++c) {
                if (!usableCorner(static_cast<std::uint16_t>(c))) {
                    std::memset(&out[c], 0, sizeof out[c]);
                }
            }
        }

        const std::uint32_t room = MESH_BATCH_INDICES - m_meshIndexCount;
        // Reached only when this mesh alone exceeds the index batch, because otherwise the flush
        // above has made room. The cut keeps whole triangles: room for 100 indices takes 99.
        if (taken > room) {
            if (IRyCRT* crt = OpenGLHost::services()) {
                crt->printf("**Error: too large dataset\n");
            }
            report(__LINE__);
            taken = room - room % 3;
        }

        const std::uint32_t base = m_meshVertexCount;
        std::uint32_t* target = m_meshIndices + m_meshIndexCount;
        std::uint32_t kept = 0;
        // The bulk path needs every corner to be usable. If it answers false, kept is still 0 and
        // the loop below overwrites its output from the start of target.
        if (!badCorner && RyMeshBatchCopy::widenIndices(target, indices, taken, base, cornerCount)) {
            kept = taken;
        } else if (!badCorner) {
            // Every triangle is written; one with an index beyond the
            // corners is overwritten by the next.
            for (std::uint32_t i = 0; i < taken; i += 3) {
                const std::uint32_t a = indices[i];
                const std::uint32_t b = indices[i + 1];
                const std::uint32_t c = indices[i + 2];
                target[kept] = base + a;
                target[kept + 1] = base + b;
                target[kept + 2] = base + c;
                // Single & compares all three without a branch for each. With 4 corners and
                // triangles (0, 1, 2), (1, 2, 9), (2, 3, 0), kept goes 3, 3, 6: the third is
                // written over the second. As kept never passes i, the writes stay within the
                // taken indices.
                const bool inside = (a < cornerCount) & (b < cornerCount) & (c < cornerCount);
                kept += inside ? 3 : 0;
            }
            dropped = dropped || kept != taken;
        } else {
            for (std::uint32_t i = 0; i < taken; i += 3) {
                const std::uint16_t a = indices[i];
                const std::uint16_t b = indices[i + 1];
                const std::uint16_t c = indices[i + 2];
                // The comparisons with cornerCount must precede usableCorner, which reads the
                // corner array at that index.
                if (a >= cornerCount || b >= cornerCount || c >= cornerCount || !usableCorner(a) ||
                    !usableCorner(b) || !usableCorner(c)) {
                    dropped = true;
                    continue;
                }
                target[kept] = base + a;
                target[kept + 1] = base + b;
                target[kept + 2] = base + c;
                kept += 3;
            }
        }
        // Advances by all corners, used or not, because the next mesh's base must lie past
        // everything the copy wrote.
        m_meshVertexCount += cornerCount;
        m_meshIndexCount += kept;
        // Triangles are counted when batched, so the total is complete before the flush.
        m_trianglesDrawn += static_cast<std::int32_t>(kept / 3);
    }
    if (dropped) {
        report(__LINE__);
    }
    // Drawing now guarantees that the next mesh fits, even one with 65535 corners. The mesh
    // timer's scope has ended, so this time goes to the triangle timer alone.
    if (m_meshVertexCount >= MESH_FLUSH_VERTICES) {
        TimerScope timed(*this, TIMER_TRIANGLE);
        drawMeshBatch();
    }
}

void CRyRenderingInterfaceStd3dOpenGL::flushTriangles()
{
    // Both counts are tested because vertices can wait without any index, and they have to be
    // cleared too.
    if (m_meshIndexCount > 0 || m_meshVertexCount > 0) {
        TimerScope timed(*this, TIMER_TRIANGLE);
        drawMeshBatch();
    }
}

void CRyRenderingInterfaceStd3dOpenGL::drawLineBatch()
{
    if (m_lineVertexCount < 2 || m_lineVertices == nullptr) {
        m_lineVertexCount = 0;
        return;
    }
    // The normals from appendEdge are not of unit length, and lighting needs them to be.
    glEnable(GL_NORMALIZE);
    // The pointers below replace those of drawIndexed, which must therefore set up its arrays
    // again next time.
    m_arraysBoundTo = nullptr;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(m_lineVertices);
    glVertexPointer(3, GL_FLOAT, sizeof(LineVertex), bytes + offsetof(LineVertex, position));
    glNormalPointer(GL_FLOAT, sizeof(LineVertex), bytes + offsetof(LineVertex, normal));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(LineVertex), bytes + offsetof(LineVertex, colour));
    // A chunk holds an even number of vertices, so no segment is split between two calls. With 2
    // segments to a chunk, 5 segments go out as 4, 4 and 2 vertices.
    const std::uint32_t chunk = 2 * LINE_CHUNK_SEGMENTS;
    for (std::uint32_t first = 0; first < m_lineVertexCount; first += chunk) {
        const std::uint32_t left = m_lineVertexCount - first;
        glDrawArrays(GL_LINES, static_cast<GLint>(first), static_cast<GLsizei>(left < chunk ? left : chunk));
    }
    // Left on, the colour array would supply the colours of later array draws in place of the
    // material's.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_NORMALIZE);
    m_lineVertexCount = 0;
}

void CRyRenderingInterfaceStd3dOpenGL::flushLines()
{
    if (m_lineVertexCount > 0) {
        TimerScope timed(*this, TIMER_LINE);
        drawLineBatch();
    }
}

// The caller makes sure that the line buffer exists. The colour is copied into the vertices, so
// edges of different colours can share a batch.
void CRyRenderingInterfaceStd3dOpenGL::appendEdge(const float a[3], const float b[3], const std::uint8_t colour[4])
{
    if (!finite3(a) || !finite3(b)) {
        return;
    }
    // A normal perpendicular to the edge in the plane of edge and view
    // direction, so that lit edges shade like the surface seen edge-on.
    const float e[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    float across[3];
    // For view direction (0, 0, -1) and edge (2, 0, 0), across is (0, -2, 0) and the normal (0, 0,
    // 4): towards the viewer, with a length that grows with the square of the edge's, which
    // GL_NORMALIZE evens out at drawing.
    cross3(m_direction, e, across);
    float normal[3];
    cross3(across, e, normal);
    // Vertices go in by pairs and a full batch is drawn at once below, so each call finds room for
    // two as long as LINE_BATCH_VERTICES is even.
    for (const float* point : {a, b}) {
        LineVertex& vertex = m_lineVertices[m_lineVertexCount++];
        std::memcpy(vertex.position, point, sizeof vertex.position);
        std::memcpy(vertex.normal, normal, sizeof vertex.normal);
        std::memcpy(vertex.colour, colour, sizeof vertex.colour);
    }
    ++m_linesDrawn;
    if (m_lineVertexCount >= LINE_BATCH_VERTICES) {
        TimerScope timed(*this, TIMER_LINE);
        drawLineBatch();
    }
}

void CRyRenderingInterfaceStd3dOpenGL::drawEdgeList(int vertexCount, int normalCount, int silhouetteCount,
                                                    int featureCount, int lineCount, const float vertices[][3],
                                                    const float normals[][3], const std::uint16_t edges[],
                                                    bool featuresAlways, float fade)
{
    silhouetteCount = nonNegative(silhouetteCount);
    featureCount = nonNegative(featureCount);
    lineCount = nonNegative(lineCount);
    if (silhouetteCount + featureCount + lineCount == 0 || edges == nullptr || vertices == nullptr ||
        !hasBatches() || !drawingAllowed()) {
        return;
    }
    TimerScope timed(*this, TIMER_EDGE_LIST);
    std::uint8_t colour[4];
    // Mixed once for the whole list from the material in force now; a later setMaterial does not
    // recolour edges that are still waiting.
    mixEdgeColour(fade, colour);
    // The walk chooses the edges: it asks facesViewer through the first lambda and passes what is
    // to be drawn to appendEdge through the second. The references captured by the lambdas are
    // used during this call only.
    const bool badIndex = walkEdgeList(
        vertexCount, normalCount, silhouetteCount, featureCount, lineCount, vertices, normals, edges, featuresAlways,
        [this](const float* point, const float* normal) { return facesViewer(point, normal); },
        [this, &colour](const float* a, const float* b) { appendEdge(a, b, colour); });
    if (badIndex) {
        report(__LINE__);
    }
}

// --- Outline ----------------------------------------------------------------

void CRyRenderingInterfaceStd3dOpenGL::drawFrame(const CRyRect& rectangle, float width)
{
    // Replaces the projection and the modelview without restoring them, so the outline belongs
    // after the view's 3D drawing and after both flushes.
    const float w = static_cast<float>(rectangle.right - rectangle.left);
    const float h = static_cast<float>(rectangle.bottom - rectangle.top);
    loadProjection(RyGLMatrix::orthographic(rectangle, -1.0f, 1.0f, 1.0f));
    glLoadIdentity();
    // Moves each line inwards by half its width so that all of it falls inside the rectangle. At
    // 100 pixels wide and a width of 4 the left line runs at x = -48 and covers -50 to -46. The
    // parameter sets just this inset; the thickness drawn is the current GL line width.
    const float half = std::isfinite(width) ? width * 0.5f : 0.0f;
    // Coordinates count from the centre of the rectangle, in pixels. The lines run its full height
    // and full width, so they overlap at the corners and leave no notches.
    glBegin(GL_LINES);
    glVertex2f(-w / 2 + half, h / 2);
    glVertex2f(-w / 2 + half, -h / 2);
    glVertex2f(w / 2 - half, h / 2);
    glVertex2f(w / 2 - half, -h / 2);
    glVertex2f(-w / 2, h / 2 - half);
    glVertex2f(w / 2, h / 2 - half);
    glVertex2f(-w / 2, -h / 2 + half);
    glVertex2f(w / 2, -h / 2 + half);
    glEnd();
}

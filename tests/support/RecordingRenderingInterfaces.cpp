/*
 * Implements the recording frame, window and cursor interfaces and the call log they share. Each
 * operation first appends a record of its arguments, then fills any copied data and output
 * parameters, and last asks the log for its answer. That order matters because the log's hook runs
 * inside the answer step and so finds the current call already complete in the log.
 */
#include "tests/support/RecordingRenderingInterfaces.h"

namespace qvettest {

namespace {

// A null rectangle records as nothing, so a test sees that none was given.
std::vector<double> rectangle(const CRyRect* rect)
{
    if (rect == nullptr)
        return {};
    return {double(rect->left), double(rect->top), double(rect->right), double(rect->bottom)};
}

// A null vector adds nothing, so the arguments after it move down by three places.
void append3(std::vector<double>& out, const double* v)
{
    if (v != nullptr)
        out.insert(out.end(), {v[0], v[1], v[2]});
}

void append3(std::vector<double>& out, const float* v)
{
    if (v != nullptr)
        out.insert(out.end(), {double(v[0]), double(v[1]), double(v[2])});
}

// Copies the elements by value, so a record stays readable after the caller's vector has changed
// or gone. A null vector gives the same empty result as an empty one.
template <class T>
std::vector<T> copyAll(const CRyAutoVector<T>* vector)
{
    std::vector<T> out;
    if (vector == nullptr)
        return out;
    for (int i = 0; i < vector->size(); ++i)
        out.push_back(*vector->at(i));
    return out;
}

} // namespace

std::string RenderingCallLog::operations() const
{
    std::string text;
    for (const RecordedRenderingCall& call : m_calls) {
        if (!text.empty())
            text += ' ';
        text += call.operation;
    }
    return text;
}

// The pointers lead into the log's own vector: recording another call may move the elements, and
// clear() destroys them. Ask again after either.
std::vector<const RecordedRenderingCall*> RenderingCallLog::callsOf(const std::string& operation) const
{
    std::vector<const RecordedRenderingCall*> found;
    for (const RecordedRenderingCall& call : m_calls) {
        if (call.operation == operation)
            found.push_back(&call);
    }
    return found;
}

// The reference is good only until the next record, since growing the vector may move its
// elements. Callers finish filling the call before anything else can be recorded.
RecordedRenderingCall& RenderingCallLog::record(const char* operation, std::vector<double> arguments)
{
    m_calls.emplace_back();
    m_calls.back().operation = operation;
    m_calls.back().arguments = std::move(arguments);
    return m_calls.back();
}

// The hook runs before the lookup, so an answer that it sets for this operation already counts for
// the call in progress. An operation without an entry answers 0.
int RenderingCallLog::answer(const char* operation) const
{
    if (onAnswer) {
        onAnswer(operation);
    }
    const auto found = m_answers.find(operation);
    return found == m_answers.end() ? 0 : found->second;
}

// Frame

int RecordingRenderingFrame::beginDrawRequest(const CRyRect* area, bool fullRedraw, bool allowPreemption)
{
    // With an area the two flags sit at positions 4 and 5; with a null area they are at 0 and 1.
    std::vector<double> arguments = rectangle(area);
    arguments.push_back(fullRedraw ? 1 : 0);
    arguments.push_back(allowPreemption ? 1 : 0);
    m_log.record("beginDrawRequest", std::move(arguments));
    return m_log.answer("beginDrawRequest");
}

int RecordingRenderingFrame::setFogRelative(double minimumRange, double nearFactor, double farDivisor)
{
    m_log.record("setFogRelative", {minimumRange, nearFactor, farDivisor});
    return m_log.answer("setFogRelative");
}

// Leaves the log's own fog values alone, so getFogRange goes on reporting what the test has set
// there.
int RecordingRenderingFrame::setFogRange(double start, double end)
{
    m_log.record("setFogRange", {start, end});
    return m_log.answer("setFogRange");
}

// Writes the outputs whatever the answer is, a failure code included. They are written before the
// hook runs, so fog values changed in the hook show from the next call on.
int RecordingRenderingFrame::getFogRange(double* start, double* end)
{
    m_log.record("getFogRange", {});
    if (start != nullptr)
        *start = m_log.fogStart();
    if (end != nullptr)
        *end = m_log.fogEnd();
    return m_log.answer("getFogRange");
}

int RecordingRenderingFrame::addRegion(const CRyRect* region)
{
    m_log.record("addRegion", rectangle(region));
    return m_log.answer("addRegion");
}

int RecordingRenderingFrame::addRegionLayer(const CRyRect* viewRectangle)
{
    m_log.record("addRegionLayer", rectangle(viewRectangle));
    return m_log.answer("addRegionLayer");
}

int RecordingRenderingFrame::executeDrawRequest()
{
    m_log.record("executeDrawRequest", {});
    return m_log.answer("executeDrawRequest");
}

int RecordingRenderingFrame::attachView(int viewId)
{
    m_log.record("attachView", {double(viewId)});
    return m_log.answer("attachView");
}

int RecordingRenderingFrame::detachView()
{
    m_log.record("detachView", {});
    return m_log.answer("detachView");
}

int RecordingRenderingFrame::queryNewPalette()
{
    m_log.record("queryNewPalette", {});
    return m_log.answer("queryNewPalette");
}

int RecordingRenderingFrame::paletteChanged()
{
    m_log.record("paletteChanged", {});
    return m_log.answer("paletteChanged");
}

// Window

int RecordingRenderingWindow::setProjectionType(int projectionType)
{
    m_log.record("setProjectionType", {double(projectionType)});
    return m_log.answer("setProjectionType");
}

int RecordingRenderingWindow::setOrthoHeight(double orthoHeight)
{
    m_log.record("setOrthoHeight", {orthoHeight});
    return m_log.answer("setOrthoHeight");
}

int RecordingRenderingWindow::setFieldOfView(double fieldOfView)
{
    m_log.record("setFieldOfView", {fieldOfView});
    return m_log.answer("setFieldOfView");
}

int RecordingRenderingWindow::setDetailThreshold(double threshold)
{
    m_log.record("setDetailThreshold", {threshold});
    return m_log.answer("setDetailThreshold");
}

int RecordingRenderingWindow::setPixelSize(double constant, double perDepth)
{
    m_log.record("setPixelSize", {constant, perDepth});
    return m_log.answer("setPixelSize");
}

int RecordingRenderingWindow::setCamera(const double eye[3], const float direction[3], const float up[3])
{
    // With no null vector this makes nine numbers: eye at 0 to 2, direction at 3 to 5, up at 6 to
    // 8.
    std::vector<double> arguments;
    append3(arguments, eye);
    append3(arguments, direction);
    append3(arguments, up);
    m_log.record("setCamera", std::move(arguments));
    return m_log.answer("setCamera");
}

// Reads the render list completely during the call, because the list may change or vanish
// afterwards. The reference to the record is held throughout, so the list's methods must not
// record into the same log.
int RecordingRenderingWindow::renderLayers(int planeCount, const CRyVector4d planes[],
                                           IRyRenderingLayerContainer* renderList)
{
    RecordedRenderingCall& call = m_log.record("renderLayers", {double(planeCount)});
    if (planes != nullptr && planeCount > 0)
        call.planes.assign(planes, planes + planeCount);
    if (renderList != nullptr) {
        for (int i = 0; i < renderList->getLayerCount(); ++i)
            call.layers.push_back(renderList->getLayer(i));
        // A null ambient light leaves the colour at 0, so the record looks the same as one with an
        // ambient colour of 0.
        if (const std::uint32_t* ambient = renderList->getAmbientLight())
            call.ambientColour = *ambient;
        for (int i = 0; i < renderList->getPointLightCount(); ++i)
            call.pointLights.push_back(renderList->getPointLight(i));
        for (int i = 0; i < renderList->getDirectionalLightCount(); ++i)
            call.directionalLights.push_back(renderList->getDirectionalLight(i));
        // The host vector lives only in this block and is destroyed before the hook runs, so it is
        // not among the host's live vectors when the hook looks.
        if (IRyCRT* crt = m_log.crt()) {
            CRyAutoVector<CRyVector4d> clippingPlanes(crt);
            renderList->getClippingPlanes(clippingPlanes);
            call.clippingPlanes = copyAll(&clippingPlanes);
        }
    }
    return m_log.answer("renderLayers");
}

// Cursor

int RecordingRenderingCursor::updateCursor(int projectionType, const double eye[3], const float direction[3],
                                           const float up[3], double fieldOfView, double orthoHeight,
                                           int lineWidth, const CRyAutoVector<cursorline2D_t>* lines2D,
                                           const double origin[3], const CRyAutoVector<cursorline3D_t>* lines3D,
                                           bool* changed)
{
    // With no null vector the positions are: projection type 0, eye 1 to 3, direction 4 to 6, up 7
    // to 9, field of view 10, ortho height 11, line width 12, origin 13 to 15.
    std::vector<double> arguments{double(projectionType)};
    append3(arguments, eye);
    append3(arguments, direction);
    append3(arguments, up);
    arguments.insert(arguments.end(), {fieldOfView, orthoHeight, double(lineWidth)});
    append3(arguments, origin);
    RecordedRenderingCall& call = m_log.record("updateCursor", std::move(arguments));
    call.cursorLines2D = copyAll(lines2D);
    call.cursorLines3D = copyAll(lines3D);
    // Set before the hook runs, so a hook that changes the flag affects the next update, whereas a
    // changed answer already affects this one.
    if (changed != nullptr)
        *changed = m_log.cursorChanged();
    return m_log.answer("updateCursor");
}

int RecordingRenderingCursor::drawCursor(const CRyRect* viewRectangle)
{
    m_log.record("drawCursor", rectangle(viewRectangle));
    return m_log.answer("drawCursor");
}

} // namespace qvettest

#pragma once

#include "IRyRenderingInterfaceCursor.h"
#include "IRyRenderingInterfaceFrame.h"
#include "IRyRenderingInterfaceWindow.h"
#include "IRyRenderingLayerContainer.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qvettest {

// One call on a recording frame, window or cursor interface: the operation's
// name as declared, its scalar arguments in order (rectangles as left, top,
// right, bottom; vectors component by component; flags as 0 or 1), and for
// renderLayers a copy of the planes and of the render list as it was during
// the call.
struct RecordedRenderingCall {
    std::string operation;
    std::vector<double> arguments;

    std::vector<CRyVector4d> planes;
    std::vector<layerentry_t> layers;
    std::uint32_t ambientColour = 0;
    std::vector<lightentry_t> pointLights;
    std::vector<lightentry_t> directionalLights;
    std::vector<CRyVector4d> clippingPlanes;

    // A reason text, as a view's screen is given it.
    std::string text;
    // The view whose screen was called; 0 for a device's interfaces.
    std::int32_t viewId = 0;

    std::vector<IRyRenderingInterfaceCursor::cursorline2D_t> cursorLines2D;
    std::vector<IRyRenderingInterfaceCursor::cursorline3D_t> cursorLines3D;
};

// The calls of a frame, window and cursor recorder that share it, in the
// order they came, so that the calling order across the three interfaces can
// be checked. Every operation answers 0 unless given another answer.
class RenderingCallLog {
public:
    // The render list's clipping planes come out through a host vector, so
    // they are recorded only when the log has the host's services.
    explicit RenderingCallLog(IRyCRT* crt = nullptr) : m_crt(crt) {}

    IRyCRT* crt() const { return m_crt; }

    const std::vector<RecordedRenderingCall>& calls() const { return m_calls; }
    // "beginDrawRequest addRegion setCamera ..." for comparisons and messages.
    std::string operations() const;
    std::vector<const RecordedRenderingCall*> callsOf(const std::string& operation) const;
    void clear() { m_calls.clear(); }

    void setAnswer(const std::string& operation, int result) { m_answers[operation] = result; }
    // getFogRange's answer.
    void setFogRange(double start, double end)
    {
        m_fogStart = start;
        m_fogEnd = end;
    }
    // updateCursor's *changed.
    void setCursorChanged(bool changed) { m_cursorChanged = changed; }

    // How a recording device context hands out the interface of a type code:
    // as it is, not at all, or another of its interfaces in its place.
    enum class Handout { Served, Withheld, WrongType };
    void setHandout(int interfaceType, Handout handout) { m_handouts[interfaceType] = handout; }
    Handout handout(int interfaceType) const
    {
        const auto found = m_handouts.find(interfaceType);
        return found == m_handouts.end() ? Handout::Served : found->second;
    }

    // Runs as each operation is about to answer, with its name: a test's way
    // into the middle of a caller's work.
    std::function<void(const std::string&)> onAnswer;

    RecordedRenderingCall& record(const char* operation, std::vector<double> arguments);
    int answer(const char* operation) const;

    double fogStart() const { return m_fogStart; }
    double fogEnd() const { return m_fogEnd; }
    bool cursorChanged() const { return m_cursorChanged; }

private:
    IRyCRT* m_crt;
    std::vector<RecordedRenderingCall> m_calls;
    std::map<std::string, int> m_answers;
    std::map<int, Handout> m_handouts;
    double m_fogStart = -100000.0;
    double m_fogEnd = 100000.0;
    bool m_cursorChanged = false;
};

class RecordingRenderingFrame : public IRyRenderingInterfaceFrame {
public:
    explicit RecordingRenderingFrame(RenderingCallLog& log) : m_log(log) {}

    int beginDrawRequest(const CRyRect* area, bool fullRedraw, bool allowPreemption) override;
    int setFogRelative(double minimumRange, double nearFactor, double farDivisor) override;
    int setFogRange(double start, double end) override;
    int getFogRange(double* start, double* end) override;
    int addRegion(const CRyRect* region) override;
    int addRegionLayer(const CRyRect* viewRectangle) override;
    int executeDrawRequest() override;
    int attachView(int viewId) override;
    int detachView() override;
    int queryNewPalette() override;
    int paletteChanged() override;

private:
    RenderingCallLog& m_log;
};

class RecordingRenderingWindow : public IRyRenderingInterfaceWindow {
public:
    explicit RecordingRenderingWindow(RenderingCallLog& log) : m_log(log) {}

    int setProjectionType(int projectionType) override;
    int setOrthoHeight(double orthoHeight) override;
    int setFieldOfView(double fieldOfView) override;
    int setDetailThreshold(double threshold) override;
    int setPixelSize(double constant, double perDepth) override;
    int setCamera(const double eye[3], const float direction[3], const float up[3]) override;
    int renderLayers(int planeCount, const CRyVector4d planes[], IRyRenderingLayerContainer* renderList) override;

private:
    RenderingCallLog& m_log;
};

class RecordingRenderingCursor : public IRyRenderingInterfaceCursor {
public:
    explicit RecordingRenderingCursor(RenderingCallLog& log) : m_log(log) {}

    int updateCursor(int projectionType, const double eye[3], const float direction[3], const float up[3],
                     double fieldOfView, double orthoHeight, int lineWidth,
                     const CRyAutoVector<cursorline2D_t>* lines2D, const double origin[3],
                     const CRyAutoVector<cursorline3D_t>* lines3D, bool* changed) override;
    int drawCursor(const CRyRect* viewRectangle) override;

private:
    RenderingCallLog& m_log;
};

} // namespace qvettest

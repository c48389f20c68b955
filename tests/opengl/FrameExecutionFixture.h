#pragma once

// A view with a window of its own attached to a WGL record, and draw
// requests over it of one white square per region, executed straight
// through the region renderer with the context's fields held here.
#include "tests/opengl/WglFixture.h"

#include "BRyDataset.h"
#include "IRyRenderingInterfaceStd3d.h"
#include "opengl/CRyRenderingDeviceContextRendererOpenGL.h"
#include "opengl/CursorState.h"
#include "opengl/DrawRequest.h"
#include "tests/opengl/LookDownZ.h"
#include "tests/opengl/SourceReports.h"

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

using Renderer = CRyRenderingDeviceContextRendererOpenGL;
using Rgba = WglContextTest::Rgba;

namespace frametest {

// A square in the plane z = 0 from lo to hi, with a hook run while it
// draws.
class SquareDataset : public BRyDataset {
public:
    SquareDataset(float lo, float hi) : BRyDataset(1, 0), m_lo(lo), m_hi(hi) {}

    int draw(IRyRenderingInterfaceStd3d* drawing) override
    {
        const double origin[3] = {0.0, 0.0, 0.0};
        drawing->setOrigin(origin);
        const float vertices[][3] = {{m_lo, m_lo, 0}, {m_hi, m_lo, 0}, {m_hi, m_hi, 0}, {m_lo, m_hi, 0}};
        const float normals[][3] = {{0, 0, 1}};
        const std::uint16_t corners[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
        const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        drawing->drawMesh(4, 1, 4, 6, vertices, normals, corners, indices);
        if (whileDrawing) {
            whileDrawing();
        }
        return 0;
    }
    int drawEdges(IRyRenderingInterfaceStd3d*, int, int) override { return 0; }

    std::function<void()> whileDrawing;

private:
    float m_lo;
    float m_hi;
};

} // namespace frametest

class FrameExecutionTest : public WglContextTest {
protected:
    void SetUp() override
    {
        WglContextTest::SetUp();
        viewId = makeView(TestViewExtension::OWN_WINDOW);
        ASSERT_TRUE(attach(kContext, viewId));
        window = windowOf(viewId);
        request = std::make_unique<DrawRequest>(host.services(), 0);
        cursor = std::make_unique<CursorState>(host.services());
        onScreen = std::make_unique<CursorState>(host.services());
        collection = host.services()->createTimer();
        collection->reset();
        statistics = {};
    }

    void TearDown() override
    {
        collection->release();
        request.reset();
        cursor.reset();
        onScreen.reset();
        datasets.clear();
        wgl->detach(kContext);
        WglContextTest::TearDown();
    }

    Renderer::Context context()
    {
        return {wgl, kContext, request.get(), &preempted, &busy, cursor.get(), onScreen.get(), collection,
                &statistics};
    }

    // A request over the whole 64 x 48 view, one region per rectangle, the
    // view looking down -z at 1/16 unit a pixel, one white item.
    void collect(bool fullRedraw, const std::vector<CRyRect>& regions, std::array<std::uint8_t, 4> background,
                 float lo = -1.0f, float hi = 1.0f)
    {
        const CRyRect whole(0, 0, 64, 48);
        request->setRectangle(whole);
        request->setFullRedraw(fullRedraw);
        request->setBackground(1, 1, background.data());
        for (const CRyRect& rectangle : regions) {
            DrawRequestRegion* region = request->addRegion();
            region->setRectangle(rectangle);
            DrawRequestRegionLayer* layer = region->addRegionLayer();
            qvettest::lookDownZ(*layer, whole);
            DrawRequestItem item{};
            item.key = 1;
            std::memset(item.colour, 255, 4);
            item.flags = DrawRequestItem::DETAIL_MATERIAL;
            item.lineWidth = 1;
            layer->addItem(item);
            datasets.push_back(std::make_unique<frametest::SquareDataset>(lo, hi));
            layer->queueObject(1, false, datasets.back().get());
        }
    }

    // A cursor of lines in window pixels, seen by a camera at z = 10 that
    // looks down -z as the view does.
    void setWindowCursor(std::initializer_list<CursorState::Line2D> windowLines)
    {
        const double eye[3] = {0.0, 0.0, 10.0};
        const double origin[3] = {0.0, 0.0, 0.0};
        const float direction[3] = {0.0f, 0.0f, -1.0f};
        const float up[3] = {0.0f, 1.0f, 0.0f};
        CRyAutoVector<CursorState::Line2D> lines(host.services());
        for (const CursorState::Line2D& line : windowLines) {
            lines.add(line, __FILE__, __LINE__);
        }
        *cursor = CursorState(host.services(), &lines, origin, nullptr, eye, direction, up, 2, 45.0f, 1.0f / 16.0f,
                              1);
    }

    std::vector<Rgba> front()
    {
        std::vector<Rgba> pixels(64 * 48);
        EXPECT_TRUE(qvetTestReadWindowPixels(window, QVET_TEST_FRONT_BUFFER, 0, 0, 64, 48,
                                             pixels.front().data(), TRUE));
        return pixels;
    }

    static constexpr int kContext = 1;
    int viewId = 0;
    HWND window = nullptr;
    std::unique_ptr<DrawRequest> request;
    std::unique_ptr<CursorState> cursor;
    std::unique_ptr<CursorState> onScreen;
    IRyCRTTimer* collection = nullptr;
    Renderer::statistics_t statistics{};
    std::uint8_t preempted = 0;
    std::uint8_t busy = 0;
    std::vector<std::unique_ptr<frametest::SquareDataset>> datasets;
};

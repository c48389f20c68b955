#pragma once

// A window camera on the standard extension's runtime of a library started on
// the reference host, owned by a stand-in window that records what the camera
// asks of it.
#include "RyPlacement.h"
#include "standard/CRyLibExtMolvane.h"
#include "standard/window/CRyWindowInterfaceCamera.h"
#include "standard/window/IRyWindowCameraOwner.h"
#include "tests/core/QvetLibraryFixture.h"
#include "tests/standard/window/CameraReference.h"

#include <array>
#include <string>
#include <vector>

namespace cameratest {

class RecordingCameraOwner : public IRyWindowCameraOwner {
public:
    std::int32_t cameraWorldId() const override { return worldId; }
    std::int32_t cameraWindowId() const override { return windowId; }
    std::int32_t requestRedraw(const char* reason) override
    {
        redraws.emplace_back(reason != nullptr ? reason : "(null)");
        return 0;
    }

    std::int32_t worldId = 17;
    std::int32_t windowId = 23;
    std::vector<std::string> redraws;
};

class CameraTest : public QvetLibraryTest {
protected:
    void SetUp() override
    {
        QvetLibraryTest::SetUp();
        host.setEcho(false);
        made = makeCamera();
        ASSERT_NE(made, nullptr);
        camera = made;
    }

    void TearDown() override
    {
        destroyCamera(made);
        made = nullptr;
        QvetLibraryTest::TearDown();
    }

    CRyWindowInterfaceCamera* makeCamera()
    {
        return ryPlacementNew<CRyWindowInterfaceCamera>(host.services(), 0, __FILE__, __LINE__, molvaneRuntime(),
                                                        &owner);
    }

    void destroyCamera(CRyWindowInterfaceCamera* doomed)
    {
        ryPlacementDelete(host.services(), doomed, 0, __FILE__, __LINE__);
    }

    // A detail view, asserted to be made.
    std::int32_t detailView()
    {
        std::int32_t id = -1;
        EXPECT_EQ(0, camera->createDetailView(&id));
        return id;
    }

    void orient(std::int32_t view, const Vec& location, const Vec& direction, const Vec& up)
    {
        ASSERT_EQ(0, camera->setCameraOrientation(view, location.data(), direction.data(), up.data()));
    }

    RecordingCameraOwner owner;
    CRyWindowInterfaceCamera* made = nullptr;
    // Every test reaches the camera through its interface, as a host does.
    IRyWindowInterfaceCamera* camera = nullptr;
};

} // namespace cameratest

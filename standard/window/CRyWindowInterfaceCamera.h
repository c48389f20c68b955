#pragma once

#include "CRyRect.h"
#include "IRyTableStore.h"
#include "IRyWindowInterfaceCamera.h"
#include "standard/window/CRyCameraView.h"

#include <cstdint>

class BRyRuntime;
class IRyCRT;
class IRyWindowCameraOwner;

// A window's camera views, kept as rows of a host table with a unique index
// on the view id: view 0 made with the camera, detail views made by the
// host. Every operation reads the view's row afresh, so what another caller
// (a change callback, the host through the table) stored is always seen.
//
// Camera changes (location, direction, up vector, projection mode, view
// angle and view scale) are stored first and then offered to the view's
// change callback; a veto puts back exactly the fields of that change and
// answers CHANGE_VETOED, acceptance asks the owner for a redraw.
class CRyWindowInterfaceCamera : public IRyWindowInterfaceCamera {
public:
    // The host is reached through runtime; owner is told of redraws and
    // gives the ids for the change callbacks. Both outlive the camera.
    CRyWindowInterfaceCamera(BRyRuntime* runtime, IRyWindowCameraOwner* owner);
    ~CRyWindowInterfaceCamera() override;

    CRyWindowInterfaceCamera(const CRyWindowInterfaceCamera&) = delete;
    CRyWindowInterfaceCamera& operator=(const CRyWindowInterfaceCamera&) = delete;

    // False when the host refused the table, its index or view 0's row;
    // nothing is left in the store then.
    bool isValid() const { return m_table != 0 && m_byId != 0; }

    std::int32_t createDetailView(std::int32_t* viewId) override;
    std::int32_t deleteDetailView(std::int32_t viewId) override;
    std::int32_t setDetailViewPosition(std::int32_t viewId, std::int32_t x, std::int32_t y, std::int32_t width,
                                       std::int32_t height) override;
    std::int32_t setViewScene(std::int32_t viewId, std::int32_t sceneId, std::int32_t sceneContextId) override;
    std::int32_t setCameraOrientation(std::int32_t viewId, const double location[3], const double direction[3],
                                      const double up[3]) override;
    std::int32_t setCameraLocation(std::int32_t viewId, const double location[3]) override;
    std::int32_t getCameraLocation(std::int32_t viewId, double location[3]) override;
    std::int32_t setCameraDirection(std::int32_t viewId, const double direction[3]) override;
    std::int32_t getCameraDirection(std::int32_t viewId, double direction[3]) override;
    std::int32_t setCameraUpVector(std::int32_t viewId, const double up[3]) override;
    std::int32_t getCameraUpVector(std::int32_t viewId, double up[3]) override;
    std::int32_t setProjectionMode(std::int32_t viewId, std::int32_t mode) override;
    std::int32_t getProjectionMode(std::int32_t viewId, std::int32_t* mode) override;
    std::int32_t setViewAngle(std::int32_t viewId, double degrees) override;
    std::int32_t getViewAngle(std::int32_t viewId, double* degrees) override;
    std::int32_t setViewScale(std::int32_t viewId, double unitsPerPixel) override;
    std::int32_t getViewScale(std::int32_t viewId, double* scale) override;
    std::int32_t setLodScale(std::int32_t viewId, double scale) override;
    std::int32_t getLodScale(std::int32_t viewId, double* scale) override;
    std::int32_t getPixelSize(std::int32_t viewId, double* constant, double* factor) override;
    std::int32_t getViewportSize(std::int32_t viewId, std::int32_t* width, std::int32_t* height) override;
    std::int32_t getPickRay(std::int32_t viewId, std::int32_t x, std::int32_t y, double origin[3],
                            double direction[3]) override;
    std::int32_t worldToScreen(std::int32_t viewId, const double point[3], double out[3]) override;
    std::int32_t setChangeCallback(std::int32_t viewId, RyCameraChangeCallback callback) override;
    std::int32_t getChangeCallback(std::int32_t viewId, RyCameraChangeCallback* callback) override;
    std::int32_t setFogType(std::int32_t viewId, std::int32_t type) override;
    std::int32_t getFogType(std::int32_t viewId, std::int32_t* type) override;
    std::int32_t setFogMinimumRange(std::int32_t viewId, double value) override;
    std::int32_t getFogMinimumRange(std::int32_t viewId, double* value) override;
    std::int32_t setFogStart(std::int32_t viewId, double fraction) override;
    std::int32_t getFogStart(std::int32_t viewId, double* fraction) override;
    std::int32_t setFogEnd(std::int32_t viewId, double fraction) override;
    std::int32_t getFogEnd(std::int32_t viewId, double* fraction) override;
    std::int32_t setFogPoint(std::int32_t viewId, const double point[3]) override;
    std::int32_t getFogPoint(std::int32_t viewId, double point[3]) override;
    std::int32_t setFogRadius(std::int32_t viewId, double radius) override;
    std::int32_t getFogRadius(std::int32_t viewId, double* radius) override;

    // Operations of the window.

    // View 0's viewport size, kept equal to the view object's client size.
    // 1 with an error report when view 0 is gone; 1 when the row cannot be
    // updated.
    std::int32_t setMainViewSize(std::int32_t width, std::int32_t height);
    // The ids of the first `capacity` rows in the table's scan order; the
    // number written (0 when no scan can be opened).
    std::uint32_t getViewIDs(std::int32_t* ids, std::uint32_t capacity);
    std::int32_t getViewScene(std::int32_t viewId, std::int32_t* sceneId, std::int32_t* sceneContextId);
    // The first of the first `limit` views in scan order that shows (scene,
    // scene context), in one scan; false when none does.
    bool findViewShowing(std::int32_t sceneId, std::int32_t sceneContextId, std::uint32_t limit,
                         std::int32_t* viewId);
    // worldToScreen of count points from one read of the view's row; 1 when
    // the view is missing or any point cannot be projected.
    std::int32_t worldToScreenPoints(std::int32_t viewId, const double (*points)[3], int count, double (*out)[3]);
    // The view's pixel rectangle in the window; 1 for no such view or no
    // view 0.
    std::int32_t getViewRect(std::int32_t viewId, CRyRect* out);
    void setStoredFogRange(std::int32_t viewId, double nearDistance, double farDistance);
    // True when a full redraw stored a range for the view; no view: both 0.
    bool getStoredFogRange(std::int32_t viewId, double* nearDistance, double* farDistance);
    // Offers a change of the view to its callback: 1 when the callback vetoes
    // it (or there is no such view), else the owner redraws and 0.
    std::int32_t notifyChange(std::int32_t viewId, const char* reason);

private:
    enum class Verdict { Accepted, Vetoed };

    IRyCRT* crt() const;
    IRyTableStore* tables() const;
    float focalLength(const CRyCameraFrame& frame) const;
    void reportError(int line) const;

    // The view's row as the host keeps it; false when there is none.
    bool findRecord(std::int32_t viewId, viewrecord_t& record) const
    {
        if (!isValid()) {
            return false;
        }
        // Only the key is read; the host fills in the rest.
        record.viewId = viewId;
        return m_tables->find(m_byId, &record) == 0;
    }
    bool findView(std::int32_t viewId, CRyCameraView& view) const;
    // Defined here so that a projection reads the fields it needs straight
    // from the row.
    bool findFrame(std::int32_t viewId, CRyCameraFrame& frame) const
    {
        viewrecord_t record;
        if (!findRecord(viewId, record)) {
            return false;
        }
        frame = CRyCameraFrame::fromRecord(record);
        return true;
    }
    bool storeView(const CRyCameraView& view);
    void releaseTables();

    // Asks the view's callback, which sees the change already stored; on
    // acceptance the owner redraws with the reason.
    Verdict offerChange(const CRyCameraView& view, const char* reason);
    // Stores `fields` of `proposed` into the view and offers the change.
    std::int32_t changeCamera(std::int32_t viewId, const char* reason, const CRyCameraView& proposed,
                              unsigned fields, bool evenWhenEqual);
    // A camera change of one vector field; 1 for a null or not finite value.
    std::int32_t changeVector(std::int32_t viewId, const char* reason, const double value[3],
                              CRyVector3d CRyCameraView::*field, unsigned fields);
    // Stores the view with `edit` applied; then, when reason is not null,
    // the owner redraws with it.
    template <class Edit>
    std::int32_t editView(std::int32_t viewId, const char* reason, Edit edit);
    template <class Read>
    std::int32_t readView(std::int32_t viewId, Read read) const;
    // One field copied out; 1 for a null out or no view.
    template <class T>
    std::int32_t readField(std::int32_t viewId, T CRyCameraView::*field, T* out) const;
    std::int32_t readVectorField(std::int32_t viewId, CRyVector3d CRyCameraView::*field, double out[3]) const;
    // A finite value kept within [lowest, highest], stored without a redraw.
    std::int32_t storeNumber(std::int32_t viewId, double CRyCameraView::*field, double value, double lowest,
                             double highest);
    // Visits the ids of the rows in scan order while visit answers true;
    // false when the scan could not be opened or broke off.
    template <class Visit>
    bool scanViews(Visit visit) const;
    // The same over whole rows.
    template <class Visit>
    bool scanRecords(Visit visit) const;
    // A point of the world into the view's pixels and depth.
    std::int32_t project(const CRyCameraFrame& view, const CRyVector3d& world, double out[3]) const;
    // True only when a whole scan found no row of the view.
    bool viewIsGone(std::int32_t viewId) const;
    // Where a detail view lies in the window, in 64 bits; a negative position
    // counts from view 0's right or bottom edge. False without view 0.
    bool detailOrigin(const CRyCameraFrame& view, std::int64_t& x0, std::int64_t& y0) const;

    IRyWindowCameraOwner* m_owner;
    std::int32_t m_lastDetailViewId;
    RyTableHandle m_table;
    RyTableHandle m_byId;
    BRyRuntime* m_runtime;
    IRyTableStore* m_tables;  // the runtime's, read once: every call goes there
    // The focal length of the last (width, height, angle) asked for: views
    // are projected many points at a time, and the tangent is the dearest
    // part of a projection.
    mutable std::int32_t m_focalWidth;
    mutable std::int32_t m_focalHeight;
    mutable double m_focalAngle;
    mutable float m_focal;
    // View 0 is made with the camera and goes only through deleteDetailView,
    // so detail views placed from the top left know it is there without
    // reading its row.
    bool m_mainViewPresent;
};

// The Track plan view: the plan of the selected route (the same TrackPlan the command line
// writes as plan.svg) drawn in a scene that zooms with the wheel, pans by dragging and fits the
// window on request.
#pragma once

#include <QDialog>
#include <QGraphicsView>

#include "plan/track_plan.h"

namespace zendrik {

class TrackPlanCanvas : public QGraphicsView {
  public:
    explicit TrackPlanCanvas(const TrackPlan& plan, QWidget* parent = nullptr);
    // Shows the whole plan, or, for a long route, its full height from the start.
    void fitToWindow();

  protected:
    void wheelEvent(QWheelEvent* event) override;
};

class TrackPlanView : public QDialog {
  public:
    TrackPlanView(const TrackPlan& plan, QWidget* parent = nullptr);
    TrackPlanCanvas* canvas() const { return canvas_; }

  private:
    TrackPlanCanvas* canvas_ = nullptr;
};

}  // namespace zendrik

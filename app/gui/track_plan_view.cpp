/*
 * Draws a TrackPlan once into a graphics scene and shows it in a view that can be zoomed, dragged
 * and refitted, inside a dialog with two buttons. drawPlan takes its coordinates from planGeometry
 * and adds the items from back to front: kilometre lines, taken path, rails, switches, stations,
 * signals, train and turnout marks, and the note. Zooming and fitting change only the view's
 * transform, so the scene is never redrawn from the plan and the plan is not kept.
 */
#include "track_plan_view.h"

#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "qt_text.h"

namespace zendrik {

namespace {

// One wheel notch zooms by this factor.
constexpr double ZoomStep = 1.25;
// A long route is fitted by its height, never narrower than this share of its length.
constexpr int FitMaxWidth = 4000;

const QColor RailColour(0x40, 0x40, 0x40);
// The alpha of 140 out of 255 lets the kilometre lines show through the wide band of the taken
// path.
const QColor TakenColour(0xe0, 0x70, 0x00, 140);
const QColor StationColour(0x00, 0x40, 0xa0);
const QColor SignalColour(0xc0, 0x00, 0x00);
const QColor PrecedingColour(0x70, 0x30, 0xa0);
const QColor StaticColour(0x20, 0x80, 0x20);

// Used for the taken path and the rails alike, so both run through the same scene coordinates and
// the band lies exactly under its rail.
QPolygonF polyline(const PlanGeometry& g, const std::vector<PlanPoint>& points) {
    QPolygonF line;
    for (const PlanPoint& point : points) line << QPointF(g.x(point.position), g.y(point.offset));
    return line;
}

void addText(QGraphicsScene& scene, const QString& text, int x, int y, const QColor& colour,
             int pixelSize, bool bold = false) {
    auto* item = scene.addSimpleText(text);
    QFont font = item->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    item->setFont(font);
    item->setBrush(colour);
    // A text item is placed by its top left corner, so moving it up by the pixel size makes y
    // roughly the foot of the text: with y 50 and size 12 the item starts at 38.
    item->setPos(x, y - pixelSize);
}

// A time of one character or none counts as absent. "12.30" and "12.31" give "12.30 - 12.31", a
// single time appears without the dash, and with neither the text is empty.
QString timesText(const PlanStation& station) {
    QString text;
    if (station.arrival.size() > 1) text += pathText(station.arrival);
    if (station.arrival.size() > 1 && station.departure.size() > 1) text += QStringLiteral(" - ");
    if (station.departure.size() > 1) text += pathText(station.departure);
    return text;
}

void addMarks(QGraphicsScene& scene, const PlanGeometry& g, const std::vector<PlanMark>& marks,
              const QColor& colour) {
    for (const PlanMark& mark : marks) {
        const int x = g.x(mark.position);
        const int y = g.y(mark.offset);
        // A diamond reaching 5 scene units each way from the mark, filled and without an outline.
        scene.addPolygon(
            QPolygonF({QPointF(x, y - 5), QPointF(x + 5, y), QPointF(x, y + 5), QPointF(x - 5, y)}),
            Qt::NoPen, colour);
    }
}

// The same picture as plan.svg, item by item.
void drawPlan(QGraphicsScene& scene, const TrackPlan& plan) {
    const PlanGeometry g = planGeometry(plan);
    scene.setSceneRect(0, 0, g.width, g.height);
    scene.setBackgroundBrush(Qt::white);
    // Widened before subtracting, so that positions far apart cannot overflow an int.
    const long long length = static_cast<long long>(plan.endPosition) - plan.startPosition;
    // The step grows tenfold until the route has no more than about 20000 lines, which bounds the
    // number of scene items. A length of 50000000 would need 50000 steps of 1000, so it gets 5000
    // steps of 10000.
    long long step = 1000;
    while (length / step > 20000) step *= 10;
    // The division rounds toward zero. A start of 12345 gives 12000, which lies before the route
    // and is skipped, so the first line is at 13000; a start of -1500 gives -1000, which is
    // already inside.
    for (long long mark = plan.startPosition / step * step; mark <= plan.endPosition;
         mark += step) {
        if (mark < plan.startPosition) continue;
        const int x = g.x(static_cast<int>(mark));
        scene.addLine(x, g.kmBand + 4, x, g.noteBand - 10, QPen(QColor(0xd0, 0xd0, 0xd0)));
        addText(scene, QString::number(mark / 1000) + QStringLiteral(" km"), x + 2, g.kmBand,
                Qt::darkGray, 11);
    }
    // Added before the rails, so the band of width 6 shows on both sides of a rail drawn 2 or 3
    // wide on top of it.
    for (const PlanPathSpan& span : plan.takenPath)
        scene.addPath(
            [&] {
                QPainterPath path;
                path.addPolygon(polyline(g, span.points));
                return path;
            }(),
            QPen(TakenColour, 6));
    for (const PlanRail& rail : plan.rails) {
        QPainterPath path;
        path.addPolygon(polyline(g, rail.points));
        scene.addPath(path, QPen(rail.rail == 0 ? Qt::black : RailColour, rail.rail == 0 ? 3 : 2));
    }
    for (const PlanSwitch& point : plan.switches) {
        const QColor fill = point.taken ? TakenColour : Qt::white;
        scene.addEllipse(g.x(point.position) - 4, g.y(point.offset) - 4, 8, 8,
                         QPen(point.taken ? QColor(0xa0, 0x40, 0x00) : Qt::gray), fill);
    }
    // The line is drawn for every station, but the name and times only for those the plan has
    // marked as labelled. Signals below follow the same rule.
    for (const PlanStation& station : plan.stations) {
        const int x = g.x(station.position);
        scene.addLine(x, g.stationBand + 4, x, g.railCentre + 10, QPen(StationColour, 2));
        if (!station.labelled) continue;
        addText(scene, pathText(station.name), x + 3, g.stationBand, StationColour, 12, true);
        addText(scene, timesText(station), x + 3, g.stationBand + 14, StationColour, 11);
    }
    for (const PlanSignal& signal : plan.signalMarks) {
        const int x = g.x(signal.position);
        const int y = g.y(signal.offset);
        scene.addRect(x - 3, y - 3, 6, 6, Qt::NoPen, SignalColour);
        if (!signal.labelled) continue;
        // The aspect count comes first and the signal's own label after a space, as in "3 A1"; an
        // empty label leaves just the number.
        QString label = QString::number(signal.aspects);
        if (!signal.label.empty()) label += QLatin1Char(' ') + pathText(signal.label);
        addText(scene, label, x + 6, y + 4, SignalColour, 10);
    }
    addMarks(scene, g, plan.precedingTrains, PrecedingColour);
    addMarks(scene, g, plan.staticTrains, StaticColour);
    addMarks(scene, g, plan.turnouts, QColor(0xe0, 0x70, 0x00));
    QString note = pathText(plan.title);
    note += plan.hasRun ? QStringLiteral(": the path of the last run is drawn wide")
                        : QStringLiteral(": the route as written");
    if (plan.labelsLeftOut > 0)
        note += QStringLiteral("; %1 labels left out").arg(plan.labelsLeftOut);
    addText(scene, note, 4, g.noteBand, Qt::darkGray, 11);
}

}  // namespace

TrackPlanCanvas::TrackPlanCanvas(const TrackPlan& plan, QWidget* parent) : QGraphicsView(parent) {
    // setScene does not take ownership, so the scene gets the canvas as parent and is deleted with
    // it.
    auto* scene = new QGraphicsScene(this);
    drawPlan(*scene, plan);
    setScene(scene);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setRenderHint(QPainter::Antialiasing);
    // Keeps the point under the mouse in place while wheelEvent scales the view.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
}

void TrackPlanCanvas::fitToWindow() {
    // setWidth keeps the left edge, so a scene of 10000 by 400 is cut to its first 4000 units
    // before fitting. fitInView sets the scale anew, which discards any zoom made with the wheel.
    QRectF area = sceneRect();
    if (area.width() > FitMaxWidth) area.setWidth(FitMaxWidth);
    fitInView(area, Qt::KeepAspectRatio);
    centerOn(area.center());
}

void TrackPlanCanvas::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // A purely horizontal turn goes to the base class, which scrolls. Otherwise one event is one
    // step whatever its size, and a step in followed by a step out restores the scale, since 1.25
    // times 0.8 is 1.
    if (delta == 0) return QGraphicsView::wheelEvent(event);
    const double factor = delta > 0 ? ZoomStep : 1.0 / ZoomStep;
    scale(factor, factor);
    event->accept();
}

TrackPlanView::TrackPlanView(const TrackPlan& plan, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Track plan - ") + pathText(plan.title));
    canvas_ = new TrackPlanCanvas(plan, this);
    auto* fit = new QPushButton(QStringLiteral("Fit to window"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    connect(fit, &QPushButton::clicked, canvas_, &TrackPlanCanvas::fitToWindow);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(fit);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(canvas_);
    layout->addLayout(buttons);
    // The fit is queued rather than called here, because the layout has not yet given the canvas
    // its final size. With canvas_ as receiver, the queued call is dropped if the dialog is
    // destroyed first.
    resize(900, 400);
    // Fitted once the view has its size.
    QTimer::singleShot(0, canvas_, &TrackPlanCanvas::fitToWindow);
}

}  // namespace zendrik

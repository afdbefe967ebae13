// The graph task: list of constructions, coordinate conversions, the
// double-buffered redraw with grid and axes, and function graphs as
// polylines.
#include "constructions/plotwise/component/task.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

#include "constructions/plotwise/component/back_buffer.h"
#include "constructions/plotwise/component/construction_base.h"
#include "platform/fonts.h"
#include "platform/text.h"

namespace constructions::plotwise {

using namespace platform::com;
using platform::E_FAIL;
using platform::Failed;
using platform::E_NOTIMPL;
using platform::E_POINTER;
using platform::S_FALSE;
using platform::S_OK;
namespace handles = platform::handles;

namespace {

// The source name given to reportError for each error this class raises.
constexpr const char* kSource = "Task";
// Pixel positions computed from user values stay within this bound.
constexpr long long kPixelLimit = 100000000;
// A polyline takes at most this many steps, whatever step it is asked for.
constexpr long long kMaxTabulateSteps = 1 << 20;

// Clamps to plus or minus 10^8, which fits an int, so the later int conversions stay in range. For
// example, 3e9 becomes 1e8.
long long saturate(long long value) { return std::clamp(value, -kPixelLimit, kPixelLimit); }

// NaN gives 0. Other values are clamped and then truncated toward zero: 2.9 gives 2, -2.9 gives
// -2, and infinity gives 10^8.
long long truncateSaturated(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<long long>(std::clamp(value, double(-kPixelLimit), double(kPixelLimit)));
}

// Label factor of a truncated scale: the grid and ticks are scale * factor apart.
long long labelFactor(long long scale)
{
    // Scale 3 gives factor 20, so lines are 60 pixels apart and labelled in steps of 20. Scale 7
    // gives 5 (35 pixels), scale 15 gives 2 (30 pixels), and 20 and up give 1.
    if (scale < 5)
        return 20;
    if (scale < 10)
        return 5;
    if (scale < 20)
        return 2;
    return 1;
}

// A rectangle given as GDI gives it (left, top, right, bottom), saturated.
QRect textBox(long long left, long long top, long long right, long long bottom)
{
    // The right and bottom edges are exclusive, as in GDI, and max keeps the size from going
    // negative. For example, (10, 20, 30, 33) gives a rectangle from (10, 20) to (29, 32), 20 by
    // 13.
    left = saturate(left);
    top = saturate(top);
    right = saturate(right);
    bottom = saturate(bottom);
    return QRect(QPoint(int(left), int(top)), QPoint(int(std::max(left, right) - 1), int(std::max(top, bottom) - 1)));
}

// Draws a tick's number only where all of it lies inside the view: a number
// cut by an edge reads as another one ("-12" as "12", "18" as "1").
void drawWholeLabel(QPainter& painter, const QRect& box, int flags, const QString& label, int width, int height)
{
    // The text's bounding box, laid out with the same flags, must fit inside the window rectangle.
    if (QRect(0, 0, width, height).contains(painter.boundingRect(box, flags, label)))
        painter.drawText(box, flags, label);
}

}  // namespace

bool usableScaleValue(double scale)
{
    // The scale is formatted to six decimals and read back, so a value that prints as 0.000000,
    // such as 4e-7, is refused along with 0, NaN and infinity. 0.000001 passes.
    return std::isfinite(scale) && platform::text::leadingDouble(platform::text::formatFixed(scale, 6)) != 0.0;
}

// The constructions do not hold the task through their Task field, so each field is cleared before
// the task goes.
CTask::~CTask()
{
    // The constructions let go no longer name this task.
    for (const ComPtr<IConstruction>& construction : m_constructions)
        construction->put_Task(nullptr);
}

// --- list -----------------------------------------------------------------

HRESULT CTask::Add(IDispatch* object)
{
    // A construction already owned by a task is refused, so each construction belongs to at most
    // one task. The list takes its reference before Task is set.
    if (!object)
        return reportError(kSource, ITask::iid, "New Construction must not be NULL pointer!");
    ComPtr<IConstruction> construction;
    if (Failed(ComPtr<IDispatch>(object).query(construction)) || !construction)
        return reportError(kSource, ITask::iid, "Provided argument is not Construction object!");
    ComPtr<ITask> owner;
    construction->get_Task(owner.put());
    if (owner)
        return reportError(kSource, ITask::iid, "The Construction is already in some Task!");
    m_constructions.push_back(construction);
    construction->put_Task(this);
    // Both cursors restart after any change to the list, so GetNext starts at the first
    // construction and GetPrev at the new last one.
    MoveFirst();
    MoveLast();
    return S_OK;
}

// An empty list is an error even for a null argument. Constructions are compared through IUnknown,
// because the given pointer may be another interface of the same object. Only the first match is
// removed; a null or unknown construction just resets the cursors.
HRESULT CTask::Remove(IConstruction* construction)
{
    if (m_constructions.empty())
        return reportError(kSource, ITask::iid, "Task collection is empty!");
    if (construction) {
        ComPtr<IUnknown> identity;
        construction->QueryInterface(IUnknown::iid, identity.putVoid());
        for (auto it = m_constructions.begin(); it != m_constructions.end(); ++it) {
            ComPtr<IUnknown> other;
            (*it)->QueryInterface(IUnknown::iid, other.putVoid());
            if (other == identity) {
                // The local reference keeps the construction alive through put_Task after erase
                // has dropped the list's reference.
                const ComPtr<IConstruction> removed = *it;
                m_constructions.erase(it);
                removed->put_Task(nullptr);
                break;
            }
        }
    }
    MoveFirst();
    MoveLast();
    return S_OK;
}

HRESULT CTask::RemoveAll()
{
    // The list is already empty while each construction's Task is cleared. The constructions are
    // released when the swapped vector goes out of scope.
    std::vector<ComPtr<IConstruction>> released;
    released.swap(m_constructions);
    for (const ComPtr<IConstruction>& construction : released)
        construction->put_Task(nullptr);
    MoveFirst();
    MoveLast();
    return S_OK;
}

HRESULT CTask::MoveFirst()
{
    m_forward = 0;
    return S_OK;
}

HRESULT CTask::MoveLast()
{
    // An empty list gives -1, so GetPrev returns nothing until something is added.
    m_backward = static_cast<std::ptrdiff_t>(m_constructions.size()) - 1;
    return S_OK;
}

// At the end of the list it writes null and still returns S_OK. Otherwise the reference held by
// the temporary copy is handed to the caller by detach, and the cursor moves on.
HRESULT CTask::GetNext(IConstruction** construction)
{
    if (!construction)
        return E_POINTER;
    *construction = nullptr;
    if (m_forward < m_constructions.size())
        *construction = ComPtr<IConstruction>(m_constructions[m_forward++]).detach();
    return S_OK;
}

HRESULT CTask::GetPrev(IConstruction** construction)
{
    if (!construction)
        return E_POINTER;
    *construction = nullptr;
    // The cursor is signed and reaches -1, so both bounds are checked before indexing.
    if (m_backward >= 0 && static_cast<std::size_t>(m_backward) < m_constructions.size())
        *construction = ComPtr<IConstruction>(m_constructions[static_cast<std::size_t>(m_backward--)]).detach();
    return S_OK;
}

HRESULT CTask::Init(WindowHandle window)
{
    // Iterates over a copy, so a construction that changes the list during Init does not disturb
    // the loop.
    const std::vector<ComPtr<IConstruction>> constructions = m_constructions;
    for (const ComPtr<IConstruction>& construction : constructions)
        construction->Init(window);
    return S_OK;
}

// --- properties -----------------------------------------------------------

HRESULT CTask::get_Tasks(ITasks** tasks) { return getProperty(tasks, m_tasks); }
HRESULT CTask::put_Tasks(ITasks* tasks) { return putProperty(m_tasks, tasks); }
HRESULT CTask::get_AbscissName(std::string* value) { return getProperty(value, m_abscissName); }
HRESULT CTask::put_AbscissName(const std::string& value) { return putProperty(m_abscissName, value); }
HRESULT CTask::get_OrdinateName(std::string* value) { return getProperty(value, m_ordinateName); }
HRESULT CTask::put_OrdinateName(const std::string& value) { return putProperty(m_ordinateName, value); }
HRESULT CTask::get_Name(std::string* value) { return getProperty(value, m_name); }
HRESULT CTask::put_Name(const std::string& value) { return putProperty(m_name, value); }
HRESULT CTask::get_AbscissScale(double* value) { return getProperty(value, m_abscissScale); }
HRESULT CTask::get_OrdinateScale(double* value) { return getProperty(value, m_ordinateScale); }
HRESULT CTask::get_ClientOriginPointX(std::int32_t* value) { return getProperty(value, m_originX); }
// The origin puts only store the value and do not redraw, unlike the scale and grid puts.
HRESULT CTask::put_ClientOriginPointX(std::int32_t x) { return putProperty(m_originX, x); }
HRESULT CTask::get_ClientOriginPointY(std::int32_t* value) { return getProperty(value, m_originY); }
HRESULT CTask::put_ClientOriginPointY(std::int32_t y) { return putProperty(m_originY, y); }
HRESULT CTask::get_ShowGrid(std::int32_t* value) { return getProperty(value, m_showGrid); }
HRESULT CTask::get_GridColor(std::int32_t* value) { return getProperty(value, m_gridColor); }
HRESULT CTask::put_GridColor(std::int32_t color) { return putProperty(m_gridColor, color); }
HRESULT CTask::get_GridWidth(std::int32_t* value) { return getProperty(value, m_gridWidth); }
HRESULT CTask::put_GridWidth(std::int32_t width) { return putProperty(m_gridWidth, width); }

// The active task is redrawn even when the new scale is refused.
HRESULT CTask::put_AbscissScale(double scale)
{
    // A scale of 0 (or not a finite number) would divide by zero: the old one stays.
    if (usableScaleValue(scale))
        m_abscissScale = scale;
    Update(defaultUpdate);
    return S_OK;
}

HRESULT CTask::put_OrdinateScale(double scale)
{
    if (usableScaleValue(scale))
        m_ordinateScale = scale;
    Update(defaultUpdate);
    return S_OK;
}

HRESULT CTask::put_ShowGrid(std::int32_t show)
{
    m_showGrid = show;
    Update(defaultUpdate);  // draws only when this is the active task
    return S_OK;
}

HRESULT CTask::get_BgColor(std::int32_t*) { return E_NOTIMPL; }
HRESULT CTask::put_BgColor(std::int32_t) { return E_NOTIMPL; }

// --- coordinates ----------------------------------------------------------

HRESULT CTask::convertPointFromWorldToClient(double* x, double* y)
{
    // Client y grows downward, so world y is subtracted from the origin. With scale 20, origin
    // (100, 200) and world point (2, 3), the client point is (140, 140).
    if (!x || !y)
        return E_POINTER;
    *x = m_abscissScale * *x + m_originX;
    *y = m_originY - m_ordinateScale * *y;
    return S_OK;
}

// The inverse of the world-to-client conversion: client (140, 140) with the same origin and scale
// gives back (2, 3). The scale puts keep the divisors from being 0.
HRESULT CTask::convertPointFromClientToWorld(double* x, double* y)
{
    if (!x || !y)
        return E_POINTER;
    *x = (*x - m_originX) / m_abscissScale;
    *y = (m_originY - *y) / m_ordinateScale;
    return S_OK;
}

// Converts lengths, not points: no origin is added and y is not flipped. At scales 20 and 10, the
// piece (2, 3) becomes (40, 30).
HRESULT CTask::convertPieceFromWorldToClient(double* x, double* y)
{
    if (!x || !y)
        return E_POINTER;
    *x *= m_abscissScale;
    *y *= m_ordinateScale;
    return S_OK;
}

HRESULT CTask::convertPieceFromClientToWorld(double* x, double* y)
{
    if (!x || !y)
        return E_POINTER;
    *x /= m_abscissScale;
    *y /= m_ordinateScale;
    return S_OK;
}

QPointF CTask::worldToClient(double x, double y) const
{
    return QPointF(m_abscissScale * x + m_originX, m_originY - m_ordinateScale * y);
}

// The window is the one the task's collection reports through get_hWND. It is null when the task
// has no collection, when the call fails, or when no widget has that handle.
QWidget* CTask::window() const
{
    if (!m_tasks)
        return nullptr;
    WindowHandle handle = 0;
    if (Failed(m_tasks->get_hWND(&handle)))
        return nullptr;
    return handles::widgetOf(handle);
}

QRectF CTask::clientRect() const
{
    const QWidget* widget = window();
    return widget ? QRectF(0, 0, widget->width(), widget->height()) : QRectF();
}

// With no window the four values are written as zeros and S_FALSE is returned.
HRESULT CTask::Get_ClientRect(double* left, double* top, double* width, double* height)
{
    if (!left || !top || !width || !height)
        return E_POINTER;
    const QRectF client = clientRect();
    *left = client.left();
    *top = client.top();
    *width = client.width();
    *height = client.height();
    return window() ? S_OK : S_FALSE;
}

// Width and height land in right and bottom and are converted as a point, which works because the
// client left and top are 0. Client 400 by 300 with origin (200, 150) and scale 20 gives -10, 7.5,
// 10, -7.5. The conversion runs even when S_FALSE is returned.
HRESULT CTask::Get_WorldRect(double* left, double* top, double* right, double* bottom)
{
    if (!left || !top || !right || !bottom)
        return E_POINTER;
    const HRESULT hr = Get_ClientRect(left, top, right, bottom);
    convertPointFromClientToWorld(left, top);
    convertPointFromClientToWorld(right, bottom);
    return hr;
}

HRESULT CTask::Get_ClientSize(std::int32_t* width, std::int32_t* height)
{
    if (!width || !height)
        return E_POINTER;
    double left = 0, top = 0, w = 0, h = 0;
    // Left and top are 0 here, so the size is the width and height truncated to integers.
    const HRESULT hr = Get_ClientRect(&left, &top, &w, &h);
    *width = static_cast<std::int32_t>(w - left);
    *height = static_cast<std::int32_t>(h - top);
    return hr;
}

// Centres the world point (x, y) in the window, using integer-truncated values. With scale 20.7, x
// = 2.9 and width 400, the code uses 20 and 2, giving originX = 200 - 40 = 160. The result is
// saturated so it fits the 32-bit origin.
HRESULT CTask::MoveTo(double x, double y)
{
    const QWidget* widget = window();
    if (!widget)
        return S_FALSE;
    const long long ix = truncateSaturated(x), iy = truncateSaturated(y);
    const long long sx = truncateSaturated(m_abscissScale), sy = truncateSaturated(m_ordinateScale);
    m_originX = static_cast<std::int32_t>(saturate(widget->width() / 2 - sx * ix));
    m_originY = static_cast<std::int32_t>(saturate(widget->height() / 2 + sy * iy));
    Update(defaultUpdate);
    return S_OK;
}

// Without a collection it returns E_FAIL, and without a window S_FALSE. The origin puts used here
// do not redraw.
HRESULT CTask::RepositionToCenter()
{
    if (!m_tasks)
        return E_FAIL;
    const QWidget* widget = window();
    if (!widget)
        return S_FALSE;
    put_ClientOriginPointX(widget->width() / 2);
    put_ClientOriginPointY(widget->height() / 2);
    return S_OK;
}

// --- drawing --------------------------------------------------------------

HRESULT CTask::Draw(DeviceContextHandle dc, std::int32_t updateType)
{
    // A construction may change the list while it draws.
    const std::vector<ComPtr<IConstruction>> constructions = m_constructions;
    // Constructions draw in list order on the same context, so later ones paint over earlier ones.
    for (const ComPtr<IConstruction>& construction : constructions)
        construction->Draw(dc, updateType);
    return S_OK;
}

// Compared through IUnknown, because the collection may hand back a different interface pointer of
// the same object.
bool CTask::isActiveTask()
{
    if (!m_tasks)
        return false;
    ComPtr<ITask> active;
    if (Failed(m_tasks->get_ActiveTask(active.put())) || !active)
        return false;
    ComPtr<IUnknown> mine, theirs;
    QueryInterface(IUnknown::iid, mine.putVoid());
    active->QueryInterface(IUnknown::iid, theirs.putVoid());
    return mine == theirs;
}

// Only the active task draws. Without a collection, a window or a device context it returns
// S_FALSE and draws nothing.
HRESULT CTask::Update(std::int32_t updateType)
{
    if (!m_tasks || !isActiveTask())
        return S_FALSE;
    WindowHandle windowHandle = 0;
    DeviceContextHandle dc = 0;
    m_tasks->get_hWND(&windowHandle);
    m_tasks->get_hDc(&dc);
    QWidget* widget = handles::widgetOf(windowHandle);
    if (!widget || dc == 0)
        return S_FALSE;
    // Keeps this task alive until Update returns, even if every other reference goes while the
    // constructions draw.
    const ComPtr<CTask> keepAlive(this);
    // The image is at least 1 by 1 pixel, since a zero-sized QImage is null. The clip keeps the
    // real size.
    const int width = std::max(widget->width(), 1);
    const int height = std::max(widget->height(), 1);
    // drawClippedLine clips every axis, grid and construction line to this rectangle.
    m_clip = QRectF(0, 0, widget->width(), widget->height());

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter ends with this scope, so the image is complete before it is presented.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        drawGridAndAxes(painter, widget->width(), widget->height());
        // Wraps the painter as a device-context handle, so constructions draw into the back image
        // through the same dc interface.
        const handles::DeviceContext memory(&painter);
        Draw(memory.handle(), updateType);
    }
    // The window may have gone while the constructions drew.
    widget = handles::widgetOf(windowHandle);
    // A window that keeps a back buffer receives the image. Otherwise the image is drawn on the
    // painter behind the collection's dc. If there is neither, nothing is shown, yet S_OK is
    // returned.
    if (auto* target = dynamic_cast<BackBufferWindow*>(widget))
        target->present(image);
    else if (QPainter* windowPainter = handles::painterOf(dc))
        windowPainter->drawImage(0, 0, image);
    return S_OK;
}

void CTask::drawGridAndAxes(QPainter& painter, int width, int height) const
{
    const QFont nameFont = platform::fonts::gdiFont("Times New Roman", 13, 8, 700);
    const QFont tickFont = platform::fonts::gdiFont("Times New Roman", 10, 6, 700);
    const QColor tickColor(36, 18, 252);
    const QPen axisPen(Qt::black, 1);
    // Widened to long long so the products, sums and remainders below do not overflow int.
    const long long originX = m_originX, originY = m_originY;
    const long long sx = truncateSaturated(m_abscissScale), sy = truncateSaturated(m_ordinateScale);
    const long long fx = labelFactor(sx), fy = labelFactor(sy);
    const long long spacingX = sx * fx, spacingY = sy * fy;
    // A truncated scale below 1 has no grid and no ticks: its steps would
    // divide by zero or never end.
    const bool xSteps = sx >= 1, ySteps = sy >= 1;
    painter.setBackgroundMode(Qt::TransparentMode);

    // The first line sits at originX % spacingX. With origin 130 and spacing 60, lines fall at 10,
    // 70, 130 and 190. A negative origin gives a negative start, which is off screen.
    if (m_showGrid) {
        // The pen width is kept between 1 and 1000.
        QPen gridPen(fromColorRef(m_gridColor), std::clamp(m_gridWidth, 1, 1000));
        gridPen.setCapStyle(Qt::FlatCap);
        painter.setPen(gridPen);
        if (xSteps)
            for (long long x = originX % spacingX; x < width; x += spacingX)
                painter.drawLine(int(x), 0, int(x), height);
        if (ySteps)
            for (long long y = originY % spacingY; y < height; y += spacingY)
                painter.drawLine(0, int(y), width, int(y));
    }

    const std::string xName = m_abscissName.empty() ? "X" : m_abscissName;
    const std::string yName = m_ordinateName.empty() ? "Y" : m_ordinateName;
    // Every axis stroke goes through the clipped line, so an origin far outside the window never
    // passes huge coordinates to the painter.
    const auto line = [&](long long x1, long long y1, long long x2, long long y2) {
        drawClippedLine(painter, QPointF(double(x1), double(y1)), QPointF(double(x2), double(y2)));
    };

    // The x axis, its name and arrow.
    painter.setPen(axisPen);
    line(0, originY, width, originY);
    painter.setFont(nameFont);
    // The axis name is right-aligned, ending 10 pixels before the right edge, in a band 10 to 23
    // pixels below the axis.
    painter.drawText(textBox(0, originY + 10, width - 10, originY + 23), Qt::AlignRight | Qt::AlignTop,
                     QString::fromStdString(xName));
    // The arrow is two 10-pixel strokes back from the right edge, 4 pixels to each side of the
    // axis.
    line(width, originY, width - 10, originY - 4);
    line(width, originY, width - 10, originY + 4);

    painter.setFont(tickFont);
    // Ticks are drawn only when the x axis lies strictly inside the window's height.
    if (xSteps && originY > 0 && originY < height) {
        // This is the number at the first grid line. With origin 130, spacing 60 and factor 20,
        // the first line is x = 10 with value -(130/60)*20 = -40, then 70 with -20, 130 with 0
        // (skipped) and 190 with 20.
        long long value = -(originX / spacingX) * fx;
        for (long long x = originX % spacingX; x < width; x += spacingX, value += fx) {
            // Zero gets no tick number; the origin is marked with "O" further down.
            if (value == 0)
                continue;
            const std::string label = platform::text::formatInt(value);
            const long long length = static_cast<long long>(label.size());
            painter.setPen(axisPen);
            line(x, originY - 2, x, originY + 2);
            painter.setPen(tickColor);
            // The label box is about 8 pixels per character wide, centred on the tick, and sits 10
            // to 23 pixels below the axis.
            drawWholeLabel(painter, textBox(x - 4 * length, originY + 10, x + 4 * length + 1, originY + 23),
                           Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(label), width, height);
        }
    }

    // The y axis, its name and arrow.
    painter.setPen(axisPen);
    line(originX, 0, originX, height);
    painter.setFont(nameFont);
    // The y axis name is right-aligned, ending 10 pixels left of the axis, 10 to 23 pixels from
    // the top.
    painter.drawText(textBox(0, 10, originX - 10, 23), Qt::AlignRight | Qt::AlignTop, QString::fromStdString(yName));
    line(originX, 0, originX - 4, 10);
    line(originX, 0, originX + 4, 10);

    painter.setFont(tickFont);
    // Ticks are drawn only when the y axis lies strictly inside the window's width.
    if (ySteps && originX > 0 && originX < width) {
        // Values fall as y grows. With origin 150, spacing 60 and factor 20, y = 30 gives 40, then
        // 90 gives 20, 150 gives 0 (skipped) and 210 gives -20.
        long long value = (originY / spacingY) * fy;
        for (long long y = originY % spacingY; y < height; y += spacingY, value -= fy) {
            if (value == 0)
                continue;
            const std::string label = platform::text::formatInt(value);
            const long long length = static_cast<long long>(label.size());
            painter.setPen(axisPen);
            line(originX - 2, y, originX + 2, y);
            painter.setPen(tickColor);
            // The label is right-aligned, ending 3 pixels left of the axis.
            drawWholeLabel(painter, textBox(originX - 5 * length - 2, y - 5, originX - 3, y + 16),
                           Qt::AlignRight | Qt::AlignTop, QString::fromStdString(label), width, height);
        }
    }

    painter.setFont(nameFont);
    painter.setPen(QColor(150, 0, 0));
    // The origin mark sits just left of and below the axis crossing.
    painter.drawText(textBox(0, originY + 4, originX - 4, originY + 24), Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("O"));

    // What constructions find: the System font, transparent text, a black 1-pixel pen.
    painter.setFont(platform::fonts::systemFont());
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(QPen(Qt::black, 1));
}

void CTask::drawClippedLine(QPainter& painter, QPointF from, QPointF to) const
{
    if (!std::isfinite(from.x()) || !std::isfinite(from.y()) || !std::isfinite(to.x()) || !std::isfinite(to.y()))
        return;
    // The clip is widened by 10 pixels, so segments ending just outside still reach the edge.
    // After clipping, the coordinates fit the int truncation.
    if (!clipSegment(from, to, m_clip.adjusted(-10, -10, 10, 10)))
        return;
    painter.drawLine(QLine(int(from.x()), int(from.y()), int(to.x()), int(to.y())));
}

// Samples the construction's function from start to end, one step every throughtPixels pixels. The
// step's sign must match the direction, otherwise nothing is drawn and S_OK is returned.
HRESULT CTask::tabulate(DeviceContextHandle dc, IConstruction* construction, double start, double end,
                        std::int32_t exceptLeft, std::int32_t exceptRight, double throughtPixels)
{
    if (!construction)
        return E_POINTER;
    const bool up = start < end && throughtPixels > 0;
    const bool down = start > end && throughtPixels < 0;
    if (!up && !down)
        return S_OK;
    QPainter* painter = handles::painterOf(dc);
    const QRectF client = clientRect();
    if (!painter || client.isEmpty())
        return S_FALSE;
    // The clip follows the current window, since this may be called apart from Update.
    m_clip = client;

    // Only the view, widened by one step each side, is walked: a far end
    // would cost millions of samples that draw nothing.
    const double widen = std::abs(throughtPixels);
    // These are the window's world x bounds, widened by one step on each side. min and max put
    // them in order whatever the sign of the scale.
    const double a = (client.left() - widen - m_originX) / m_abscissScale;
    const double b = (client.left() + client.width() + widen - m_originX) / m_abscissScale;
    const double viewLow = std::min(a, b), viewHigh = std::max(a, b);
    // exceptLeft and exceptRight skip an end only when it is the caller's own end, not one clamped
    // to the view.
    bool keptStart = true, keptEnd = true;
    if (up) {
        if (start < viewLow) {
            start = viewLow;
            keptStart = false;
        }
        if (end > viewHigh) {
            end = viewHigh;
            keptEnd = false;
        }
        if (!(start < end))
            return S_OK;
    } else {
        if (start > viewHigh) {
            start = viewHigh;
            keptStart = false;
        }
        if (end < viewLow) {
            end = viewLow;
            keptEnd = false;
        }
        if (!(start > end))
            return S_OK;
    }

    // Steps are the pixel length divided by the pixels per step, capped at 1<<20 and at least 1.
    // For start -10, end 10, scale 20 and 2-pixel steps, 400 pixels give 200 steps of 0.1.
    const double pixels = std::abs((end - start) * m_abscissScale);
    long long steps = static_cast<long long>(std::min(pixels / widen, double(kMaxTabulateSteps)));
    steps = std::max(steps, 1LL);
    const double step = (end - start) / double(steps);
    // Skipping sample 0 or sample steps leaves those ends of the interval open.
    const long long first = exceptLeft && keptStart ? 1 : 0;
    const long long last = exceptRight && keptEnd ? steps - 1 : steps;

    // Holds the construction for the whole walk, since its getFunctionValue is called on every
    // sample.
    const ComPtr<IConstruction> keep(construction);
    bool started = false;
    QPointF previous;
    for (long long i = first; i <= last; ++i) {
        // The last sample uses end exactly, so accumulated rounding in start + i*step cannot miss
        // it.
        const double x = i == steps ? end : start + double(i) * step;
        double y = 0;
        // A flag of 0 means no value here. started is not reset, so the next defined point
        // connects to the last one drawn.
        if (construction->getFunctionValue(x, &y) == 0)
            continue;
        const QPointF point = worldToClient(x, y);
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
            continue;
        if (started)
            drawClippedLine(*painter, previous, point);
        previous = point;
        started = true;
    }
    return S_OK;
}

// Covers the window's world x range, narrowed by the construction's finite interval ends when
// UseInterval is set, and keeps both ends. y only satisfies the conversion.
HRESULT CTask::tabulateAll(DeviceContextHandle dc, IConstruction* construction, double throughtPixels)
{
    if (!construction)
        return E_POINTER;
    double left = 0, top = 0, width = 0, height = 0;
    // With no window the rectangle is all zeros, so start equals end and tabulate draws nothing.
    Get_ClientRect(&left, &top, &width, &height);
    double start = left, end = left + width, y = 0;
    convertPointFromClientToWorld(&start, &y);
    convertPointFromClientToWorld(&end, &y);
    VARIANT_BOOL use = VARIANT_FALSE;
    construction->get_UseInterval(&use);
    if (use == VARIANT_TRUE) {
        VARIANT_BOOL infinite = VARIANT_TRUE;
        double bound = 0;
        construction->get_IntervalLeftIsInfinite(&infinite);
        construction->get_IntervalLeft(&bound);
        // A bound only narrows the range; a left end before the view's start is ignored.
        if (infinite != VARIANT_TRUE && bound > start)
            start = bound;
        infinite = VARIANT_TRUE;
        construction->get_IntervalRightIsInfinite(&infinite);
        construction->get_IntervalRight(&bound);
        if (infinite != VARIANT_TRUE && bound < end)
            end = bound;
    }
    return tabulate(dc, construction, start, end, 0, 0, throughtPixels);
}

// --- dispatch -------------------------------------------------------------

void CTask::dispWorldToClient(double* x, double* y) { convertPointFromWorldToClient(x, y); }
// These dispatch versions return nothing, so an E_POINTER for a null argument is dropped.
void CTask::dispClientToWorld(double* x, double* y) { convertPointFromClientToWorld(x, y); }
void CTask::dispPieceWorldToClient(double* x, double* y) { convertPieceFromWorldToClient(x, y); }
void CTask::dispPieceClientToWorld(double* x, double* y) { convertPieceFromClientToWorld(x, y); }
void CTask::dispClientRect(double* left, double* top, double* width, double* height)
{
    Get_ClientRect(left, top, width, height);
}
void CTask::dispWorldRect(double* left, double* top, double* right, double* bottom)
{
    Get_WorldRect(left, top, right, bottom);
}
void CTask::dispClientSize(std::int32_t* width, std::int32_t* height) { Get_ClientSize(width, height); }

namespace {
using C = CTask;
// Each get and put pair shares one dispatch id. The method entries that fill out-parameters use
// the void dispatch versions above.
constexpr DispatchMember<C> kTaskMembers[] = {
    dualGet<&C::get_xml>(disp::xml, "xml"),
    dualPut<&C::put_xml>(disp::xml, "xml"),
    dualMethod<&C::Add>(disp::task::Add, "Add"),
    dualMethod<&C::Remove>(disp::task::Remove, "Remove"),
    dualMethod<&C::RemoveAll>(disp::task::RemoveAll, "RemoveAll"),
    dualMethod<&C::MoveFirst>(disp::task::MoveFirst, "MoveFirst"),
    dualMethod<&C::MoveLast>(disp::task::MoveLast, "MoveLast"),
    dualMethod<&C::GetNext>(disp::task::GetNext, "GetNext"),
    dualMethod<&C::GetPrev>(disp::task::GetPrev, "GetPrev"),
    dualMethod<&C::Draw>(disp::task::Draw, "Draw"),
    dualMethod<&C::Update>(disp::task::Update, "Update"),
    dualGet<&C::get_Tasks>(disp::task::Tasks, "Tasks"),
    dualPut<&C::put_Tasks>(disp::task::Tasks, "Tasks"),
    dualGet<&C::get_AbscissName>(disp::task::AbscissName, "AbscissName"),
    dualPut<&C::put_AbscissName>(disp::task::AbscissName, "AbscissName"),
    dualGet<&C::get_OrdinateName>(disp::task::OrdinateName, "OrdinateName"),
    dualPut<&C::put_OrdinateName>(disp::task::OrdinateName, "OrdinateName"),
    dualGet<&C::get_AbscissScale>(disp::task::AbscissScale, "AbscissScale"),
    dualPut<&C::put_AbscissScale>(disp::task::AbscissScale, "AbscissScale"),
    dualGet<&C::get_OrdinateScale>(disp::task::OrdinateScale, "OrdinateScale"),
    dualPut<&C::put_OrdinateScale>(disp::task::OrdinateScale, "OrdinateScale"),
    dualGet<&C::get_ClientOriginPointX>(disp::task::ClientOriginPointX, "ClientOriginPointX"),
    dualPut<&C::put_ClientOriginPointX>(disp::task::ClientOriginPointX, "ClientOriginPointX"),
    dualGet<&C::get_ClientOriginPointY>(disp::task::ClientOriginPointY, "ClientOriginPointY"),
    dualPut<&C::put_ClientOriginPointY>(disp::task::ClientOriginPointY, "ClientOriginPointY"),
    method<&C::dispWorldToClient>(disp::task::convertPointFromWorldToClient, "convertPointFromWorldToClient"),
    dualMethod<&C::MoveTo>(disp::task::MoveTo, "MoveTo"),
    method<&C::dispClientRect>(disp::task::Get_ClientRect, "Get_ClientRect"),
    dualGet<&C::get_ShowGrid>(disp::task::ShowGrid, "ShowGrid"),
    dualPut<&C::put_ShowGrid>(disp::task::ShowGrid, "ShowGrid"),
    dualGet<&C::get_Name>(disp::task::Name, "Name"),
    dualPut<&C::put_Name>(disp::task::Name, "Name"),
    method<&C::dispClientToWorld>(disp::task::convertPointFromClientToWorld, "convertPointFromClientToWorld"),
    method<&C::dispPieceWorldToClient>(disp::task::convertPieceFromWorldToClient, "convertPieceFromWorldToClient"),
    method<&C::dispPieceClientToWorld>(disp::task::convertPieceFromClientToWorld, "convertPieceFromClientToWorld"),
    dualMethod<&C::tabulate>(disp::task::tabulate, "tabulate"),
    dualMethod<&C::tabulateAll>(disp::task::tabulateAll, "tabulateAll"),
    dualMethod<&C::Init>(disp::task::Init, "Init"),
    method<&C::dispWorldRect>(disp::task::Get_WorldRect, "Get_WorldRect"),
    method<&C::dispClientSize>(disp::task::Get_ClientSize, "Get_ClientSize"),
    dualGet<&C::get_GridColor>(disp::task::GridColor, "GridColor"),
    dualPut<&C::put_GridColor>(disp::task::GridColor, "GridColor"),
    dualGet<&C::get_BgColor>(disp::task::BgColor, "BgColor"),
    dualPut<&C::put_BgColor>(disp::task::BgColor, "BgColor"),
    dualGet<&C::get_GridWidth>(disp::task::GridWidth, "GridWidth"),
    dualPut<&C::put_GridWidth>(disp::task::GridWidth, "GridWidth"),
    dualMethod<&C::AddFromXml>(disp::task::AddFromXml, "AddFromXml"),
    dualMethod<&C::dispCreateConstructionFromXml>(disp::task::CreateConstructionFromXml,
                                                  "CreateConstructionFromXml"),
    dualMethod<&C::RepositionToCenter>(disp::task::RepositionToCenter, "RepositionToCenter"),
};
// The table is checked when compiling, so a malformed entry stops the build.
static_assert(validDispatchTable(kTaskMembers));
}  // namespace

std::span<const DispatchMember<CTask>> CTask::dispatchMembers() { return kTaskMembers; }

}  // namespace constructions::plotwise

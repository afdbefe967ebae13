#include "formula/control/palettes/palette_manager.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "formula/control/palettes/palette_icons.h"
#include "formula/control/palettes/palette_table.h"
#include "formula/env/tool_table.h"

namespace formula {
namespace {

constexpr int kPaletteWidth = 54;
constexpr int kButtonHeight = 24;
constexpr int kGap = 2;
constexpr int kBottomMargin = 4;
const QColor kBackground(214, 222, 234);

constexpr std::array<PaletteKind, 2> kKinds = {PaletteKind::Templates, PaletteKind::Functions};
// Between a palette and the window it stands beside, and between palettes;
// also what a palette's own frame is allowed beyond its client.
constexpr int kWindowGap = 4;

int Index(PaletteKind kind)
{
    switch (kind) {
    case PaletteKind::Templates:
        return 0;
    case PaletteKind::Functions:
        return 1;
    }
    return 0;
}

// An owner-drawn button showing its element: the active picture while
// hovered or pressed, the normal one otherwise, moved one pixel right and
// down while pressed.
class IconButton : public QAbstractButton {
public:
    IconButton(int toolId, QWidget* parent) : QAbstractButton(parent), m_toolId(toolId)
    {
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::NoFocus);
        setProperty("toolId", toolId);
        setObjectName(QStringLiteral("tool_%1").arg(toolId));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kBackground);
        const bool pressed = isDown();
        QRect area = rect();
        if (pressed) {
            area.translate(1, 1);
        }
        DrawToolIcon(painter, area, m_toolId, pressed || underMouse());
    }

private:
    int m_toolId;
};

// Whether the school class shows any button of the palette: one that shows
// none would be an empty window offering nothing.
bool AnyButtonShown(PaletteKind kind, int schoolClass)
{
    const auto buttons = PaletteButtons(kind);
    return std::any_of(buttons.begin(), buttons.end(),
                       [schoolClass](const PaletteButtonInfo& info) { return ButtonShown(info, schoolClass); });
}

// How much of `rect` the rectangles cover (they may overlap each other; a
// palette is small, so the sum is close enough for ranking places).
long long CoveredArea(const QRect& rect, const std::vector<QRect>& rects)
{
    long long area = 0;
    for (const QRect& other : rects) {
        const QRect common = rect.intersected(other);
        area += static_cast<long long>(common.width()) * common.height();
    }
    return area;
}

// Where a palette of `size` goes, clear of the palettes already shown
// (`taken`), so that it covers neither the control nor what its window shows
// beside it (the parts of the window left and right of the control's column:
// a guide docked there, say). In order of preference: level with the top of
// the control right of the window, else left of it; else in the control's
// column, under the control's right end, else over it; else anywhere on the
// screen where it covers none of these, nearest the control's top right;
// with no such place, where it covers least of them.
QPoint PalettePlace(QWidget* anchor, QSize size, const std::vector<QRect>& taken)
{
    QWidget* window = anchor->window();
    const QRect outer = window->frameGeometry();
    const QRect control(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen* screen = window->screen();
    const QRect area = screen ? screen->availableGeometry() : outer;
    // With its frame: borders as wide as the room left between windows, and
    // a title bar and borders as high as the owner's window has (none on a
    // platform that draws no frames).
    const QSize frame(size.width() + 2 * kWindowGap, size.height() + std::max(0, outer.height() - window->height()));

    // What the palette must not cover: the control, the window beside the
    // control's column, and the other palettes.
    std::vector<QRect> avoided = {control};
    if (control.left() > outer.left())
        avoided.emplace_back(QPoint(outer.left(), outer.top()), QPoint(control.left() - 1, outer.bottom()));
    if (control.right() < outer.right())
        avoided.emplace_back(QPoint(control.right() + 1, outer.top()), QPoint(outer.right(), outer.bottom()));
    for (const QRect& palette : taken)
        avoided.push_back(palette.adjusted(-kWindowGap, -kWindowGap, kWindowGap, kWindowGap));

    const auto fits = [&](const QRect& place) { return area.contains(place) && CoveredArea(place, avoided) == 0; };
    // A place moved on in `step` (+1 right, -1 left) past the palettes shown.
    const auto pastTaken = [&](QPoint at, int step) {
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRect& palette : taken) {
                const QRect place(at, frame);
                if (place.intersects(palette.adjusted(-kWindowGap, 0, kWindowGap, 0))) {
                    at.setX(step > 0 ? palette.right() + 1 + kWindowGap : palette.left() - kWindowGap - frame.width());
                    moved = true;
                }
            }
        }
        return QRect(at, frame);
    };
    const int levelTop = std::clamp(control.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    const int columnLeft = control.right() + 1 - kWindowGap - frame.width();
    const QRect preferred[] = {
        pastTaken({outer.right() + 1 + kWindowGap, levelTop}, 1),
        pastTaken({outer.left() - kWindowGap - frame.width(), levelTop}, -1),
        pastTaken({columnLeft, control.bottom() + 1 + kWindowGap}, -1),
        pastTaken({columnLeft, control.top() - kWindowGap - frame.height()}, -1),
    };
    for (const QRect& place : preferred) {
        if (fits(place))
            return place.topLeft();
    }

    // Every place on the screen, in steps of a few pixels and flush with its
    // right and bottom edges: the one that covers least, then the nearest.
    const QPoint target(control.right() + 1 - kWindowGap - frame.width(), control.top());
    const int lastX = std::max(area.left(), area.right() + 1 - frame.width());
    const int lastY = std::max(area.top(), area.bottom() + 1 - frame.height());
    constexpr int kStep = 4;
    QPoint best = target;
    long long bestCover = -1;
    long long bestDistance = 0;
    const auto consider = [&](int x, int y) {
        const long long cover = CoveredArea(QRect(QPoint(x, y), frame), avoided);
        const long long dx = x - target.x();
        const long long dy = y - target.y();
        const long long distance = dx * dx + dy * dy;
        if (bestCover < 0 || cover < bestCover || (cover == bestCover && distance < bestDistance)) {
            best = QPoint(x, y);
            bestCover = cover;
            bestDistance = distance;
        }
    };
    for (int y = area.top();; y = std::min(y + kStep, lastY)) {
        for (int x = area.left();; x = std::min(x + kStep, lastX)) {
            consider(x, y);
            if (x == lastX)
                break;
        }
        if (y == lastY)
            break;
    }
    return best;
}

}  // namespace

struct PaletteManager::Impl {
    struct Palette {
        IPaletteClient* owner = nullptr;
        QPointer<QWidget> window;
    };
    std::array<Palette, 2> palettes;
    // Palette events under way: windows destroyed then are deleted later.
    int busy = 0;
    // The owners that hide() calls under way have still to tell; an owner
    // that goes meanwhile (a host may release a control from the event) is
    // struck out.
    std::vector<std::vector<IPaletteClient*>*> pendingTells;
    bool postRoutineAdded = false;

    void clicked(PaletteKind kind, int toolId)
    {
        IPaletteClient* owner = palettes[Index(kind)].owner;
        if (!owner) {
            return;
        }
        ++busy;
        owner->insertTool(toolId);
        --busy;
    }

    void destroyWindow(QWidget* window)
    {
        QObject::disconnect(window, &QObject::destroyed, nullptr, nullptr);
        window->hide();
        if (busy > 0) {
            window->deleteLater();
        } else {
            delete window;
        }
    }
};

// One floating palette: its buttons for the school class of the moment it
// was made, the background colour, and the window's close behaviour. The
// palette never takes the keyboard: it is shown without activation, refuses
// the focus and its buttons take none, so the owner keeps the focus and its
// caret while the pupil clicks buttons and goes on typing.
class PaletteWindow : public QWidget {
public:
    PaletteWindow(PaletteKind kind, int schoolClass, QWidget* parent)
        : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::WindowDoesNotAcceptFocus),
          m_kind(kind)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(kind == PaletteKind::Templates ? QStringLiteral("templatesPalette")
                                                     : QStringLiteral("functionsPalette"));
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, kBackground);
        setPalette(colours);

        // Two columns of 24-pixel buttons; a wide button takes a row.
        int column = 0;
        int y = kGap;
        int lowestBottom = 0;
        for (const PaletteButtonInfo& info : PaletteButtons(kind)) {
            if (!ButtonShown(info, schoolClass)) {
                continue;
            }
            const bool wide = info.width > kButtonHeight;
            if (wide && column != 0) {
                column = 0;
                y += kButtonHeight + kGap;
            }
            auto* button = new IconButton(info.toolId, this);
            button->setToolTip(QString::fromStdString(ButtonToolTip(info)));
            button->setGeometry(kGap + column * (kButtonHeight + kGap), y, info.width, kButtonHeight);
            lowestBottom = y + kButtonHeight;
            const int toolId = info.toolId;
            QObject::connect(button, &QAbstractButton::clicked, this,
                             [this, toolId] { PaletteManager::instance().m_impl->clicked(m_kind, toolId); });
            if (wide || column == 1) {
                column = 0;
                y += kButtonHeight + kGap;
            } else {
                column = 1;
            }
        }
        setFixedSize(kPaletteWidth, lowestBottom + kBottomMargin);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Closing one palette destroys both.
        event->ignore();
        PaletteManager& manager = PaletteManager::instance();
        ++manager.m_impl->busy;
        manager.hide();
        --manager.m_impl->busy;
    }

    bool event(QEvent* event) override
    {
        // A window system that activates the palette all the same (one that
        // activates every window it shows, or a click on the title bar):
        // the keyboard goes straight back to the owner's window, and with
        // it to the control that had the focus there.
        if (event->type() == QEvent::WindowActivate) {
            if (QWidget* home = ownerWindow(); home && home->isVisible()) {
                home->activateWindow();
            }
        }
        return QWidget::event(event);
    }

private:
    // The window of the control the palette serves; else the window the
    // palette floats over.
    QWidget* ownerWindow() const
    {
        if (IPaletteClient* owner = PaletteManager::instance().owner(m_kind)) {
            if (QWidget* anchor = owner->paletteParent()) {
                return anchor->window();
            }
        }
        return parentWidget() ? parentWidget()->window() : nullptr;
    }

    PaletteKind m_kind;
};

namespace {

// Windows still open when the application goes are destroyed with it,
// silently: the controls are gone by then.
void DestroyPalettesAtExit()
{
    PaletteManager& manager = PaletteManager::instance();
    for (PaletteKind kind : kKinds) {
        manager.ownerGone(manager.owner(kind));
        delete manager.window(kind);
    }
}

}  // namespace

PaletteManager& PaletteManager::instance()
{
    static PaletteManager manager;
    return manager;
}

PaletteManager::PaletteManager() : m_impl(std::make_unique<Impl>()) {}

PaletteManager::~PaletteManager() = default;

void PaletteManager::setOwner(IPaletteClient* client)
{
    for (Impl::Palette& palette : m_impl->palettes) {
        palette.owner = client;
    }
}

void PaletteManager::ownerGone(IPaletteClient* client)
{
    if (!client) {
        return;
    }
    for (Impl::Palette& palette : m_impl->palettes) {
        if (palette.owner == client) {
            palette.owner = nullptr;
        }
    }
    for (std::vector<IPaletteClient*>* toTell : m_impl->pendingTells) {
        std::replace(toTell->begin(), toTell->end(), client, static_cast<IPaletteClient*>(nullptr));
    }
}

IPaletteClient* PaletteManager::owner(PaletteKind kind) const
{
    return m_impl->palettes[Index(kind)].owner;
}

bool PaletteManager::show(bool templates, bool functions)
{
    if (!m_impl->postRoutineAdded) {
        qAddPostRoutine(DestroyPalettesAtExit);
        m_impl->postRoutineAdded = true;
    }
    bool templatesMade = false;
    for (PaletteKind kind : kKinds) {
        if (!(kind == PaletteKind::Templates ? templates : functions)) {
            continue;
        }
        Impl::Palette& palette = m_impl->palettes[Index(kind)];
        if (palette.window || !AnyButtonShown(kind, GetSchoolClass())) {
            continue;
        }
        // Kept above the owner's window, beside it; floating freely for an
        // owner without a window. A second palette stands beyond the first.
        QWidget* anchor = palette.owner ? palette.owner->paletteParent() : nullptr;
        QWidget* parent = anchor ? anchor->window() : nullptr;
        auto* window = new PaletteWindow(kind, GetSchoolClass(), parent);
        std::vector<QRect> taken;
        int offset = 0;
        for (const Impl::Palette& shown : m_impl->palettes) {
            if (shown.window) {
                taken.push_back(shown.window->frameGeometry().united(shown.window->geometry()));
                offset += shown.window->width() + 3 * kWindowGap;
            }
        }
        if (anchor) {
            window->move(PalettePlace(anchor, window->size(), taken));
        } else {
            window->move(100 + offset, 100);
        }
        // A host window that takes the palette down with it: the owner hears
        // of it as when the palette is closed, and is forgotten.
        QObject::connect(window, &QObject::destroyed, [impl = m_impl.get(), kind] {
            IPaletteClient* owner = std::exchange(impl->palettes[Index(kind)].owner, nullptr);
            if (owner && owner->paletteParent()) {
                owner->toolsDialogClosed();
            }
        });
        palette.window = window;
        window->show();
        templatesMade = templatesMade || kind == PaletteKind::Templates;
    }
    return templatesMade;
}

void PaletteManager::hide()
{
    // Both windows go first; the owners hear of it afterwards, so that an
    // owner may show the palettes again from its handler.
    std::vector<IPaletteClient*> toTell;
    for (Impl::Palette& palette : m_impl->palettes) {
        QWidget* window = palette.window;
        if (!window) {
            continue;
        }
        palette.window = nullptr;
        IPaletteClient* owner = palette.owner;
        palette.owner = nullptr;
        m_impl->destroyWindow(window);
        if (owner && owner->paletteParent()) {
            toTell.push_back(owner);
        }
    }
    m_impl->pendingTells.push_back(&toTell);
    for (IPaletteClient* owner : toTell) {
        if (owner) {
            owner->toolsDialogClosed();
        }
    }
    m_impl->pendingTells.pop_back();
}

bool PaletteManager::isShown(PaletteKind kind) const
{
    return !m_impl->palettes[Index(kind)].window.isNull();
}

QWidget* PaletteManager::window(PaletteKind kind) const
{
    return m_impl->palettes[Index(kind)].window;
}

}  // namespace formula

#pragma once
// The table a template kind gives the common operations of CTemplate
// (template.cpp reads it): its members, each a part, a row the cursor
// enters, or both, and its cursor routes. A route is a short list of steps
// tried in order: enter a row (when present) with a direction, or stop at
// position 0, the template as a whole; a route that runs out leaves the
// template.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "formula/model/lexem.h"

namespace formula {

class CTemplate;

struct CursorStep {
    enum class Kind : std::uint8_t { Enter, Stop };
    Kind kind = Kind::Stop;
    std::int8_t row = 0;
    Direction dir = Direction::Left;
};

struct CursorRoute {
    constexpr CursorRoute() = default;
    // At most three steps: a longer list does not compile in a table.
    constexpr CursorRoute(std::initializer_list<CursorStep> list)
    {
        for (const CursorStep& step : list) {
            steps[static_cast<std::size_t>(count++)] = step;
        }
    }
    std::array<CursorStep, 3> steps{};
    int count = 0;
};

constexpr CursorStep Enter(int row, Direction dir)
{
    return {CursorStep::Kind::Enter, static_cast<std::int8_t>(row), dir};
}

// The steps as the tables write them: the direction the cursor moves in and
// the row it enters, R1 entering row 1 at its start, L3 row 3 at its end;
// Stop stops at position 0.
namespace route {
inline constexpr CursorStep Stop{CursorStep::Kind::Stop, 0, Direction::Left};
inline constexpr CursorStep L1 = Enter(1, Direction::Left), L2 = Enter(2, Direction::Left),
                            L3 = Enter(3, Direction::Left), L4 = Enter(4, Direction::Left);
inline constexpr CursorStep R1 = Enter(1, Direction::Right), R2 = Enter(2, Direction::Right),
                            R3 = Enter(3, Direction::Right), R4 = Enter(4, Direction::Right);
inline constexpr CursorStep U1 = Enter(1, Direction::Up), U2 = Enter(2, Direction::Up),
                            U3 = Enter(3, Direction::Up), U4 = Enter(4, Direction::Up);
inline constexpr CursorStep D1 = Enter(1, Direction::Down), D2 = Enter(2, Direction::Down),
                            D3 = Enter(3, Direction::Down), D4 = Enter(4, Direction::Down);
}  // namespace route

inline constexpr int kMaxTemplateRows = 4;

// A route for each direction of a move but a move to a point, which never
// follows a table: on arrival it stops, as a move it leaves.
struct DirectionRoutes {
    constexpr DirectionRoutes() = default;
    constexpr DirectionRoutes(CursorRoute toLeft, CursorRoute toRight, CursorRoute toUp, CursorRoute toDown)
        : left(toLeft)
        , right(toRight)
        , up(toUp)
        , down(toDown)
    {
    }
    CursorRoute left;
    CursorRoute right;
    CursorRoute up;
    CursorRoute down;
};

struct CursorRoutes {
    DirectionRoutes arrive;
    // A move from position 0, or out of row n in a direction.
    DirectionRoutes move[kMaxTemplateRows + 1]{};
};

// Rows 1..n in reading order: arriving from the left enters row 1; a move
// left from position 0 enters the last row at its end; leaving a row to the
// right enters the next one, and the last one stops at position 0; leaving
// the first one to the left leaves.
constexpr CursorRoutes ReadingOrder(int rows)
{
    CursorRoutes routes;
    routes.arrive = {{route::Stop}, {route::Stop}, {route::Stop}, {route::Stop}};
    if (rows == 0) {
        return routes;
    }
    routes.arrive.right = {route::R1, route::Stop};
    routes.move[0].left = {Enter(rows, Direction::Left)};
    for (int n = 1; n <= rows; ++n) {
        DirectionRoutes& from = routes.move[n];
        from.right = n < rows ? CursorRoute{Enter(n + 1, Direction::Right), route::Stop} : CursorRoute{route::Stop};
        from.left = n > 1 ? CursorRoute{Enter(n - 1, Direction::Left)} : CursorRoute{};
    }
    return routes;
}

// One part or row of a template, read through the template's accessor.
struct TemplateMember {
    CLexem* (*read)(const CTemplate&) = nullptr;
    // The cursor position that enters it; 0 when the cursor never does.
    std::int8_t row = 0;
    // Among Parts(); false for a row held inside another part.
    bool part = true;
};

// What a template kind is to the common operations: its members in the order
// of its parts, and its cursor routes.
struct TemplateTable {
    std::array<TemplateMember, kMaxTemplateRows> members{};
    CursorRoutes routes{};
};

namespace detail {
template <class Method>
struct MethodOwner;
template <class Owner, class Result>
struct MethodOwner<Result* (Owner::*)() const> {
    using Type = Owner;
};
template <auto Get>
CLexem* ReadMember(const CTemplate& tmpl)
{
    using Owner = typename MethodOwner<decltype(Get)>::Type;
    return (static_cast<const Owner&>(tmpl).*Get)();
}
}  // namespace detail

// A part the cursor enters as row n, read by the accessor Get.
template <auto Get>
constexpr TemplateMember RowPart(int n)
{
    return {&detail::ReadMember<Get>, static_cast<std::int8_t>(n), true};
}
// A part the cursor never enters.
template <auto Get>
constexpr TemplateMember FixedPart()
{
    return {&detail::ReadMember<Get>, 0, true};
}
// A row the cursor enters as row n, held inside another part.
template <auto Get>
constexpr TemplateMember InnerRow(int n)
{
    return {&detail::ReadMember<Get>, static_cast<std::int8_t>(n), false};
}

// No rows: arrival stops at position 0, a move leaves.
extern const TemplateTable kNoRows;

}  // namespace formula

// The figures the scenes share: composition, a hover change, a click and a
// hit test, each checked for doing what it measures.
#include "bench.h"
#include "api/exports.h"
#include "core/registry.h"
#include "input/hit_index.h"
#include "render/compose.h"
#include "render/frame.h"

#include <cstdio>
#include <memory>

namespace bench {
namespace {

// Counts the kinds of trouble reported, not the runs: one Warn call with count 7 adds 1.
int warnings = 0;

}  // namespace

int Warnings() { return warnings; }


void Progress(const Scene& s, const char* what) {
    std::fprintf(stderr, "  %s: %s\n", s.name.c_str(), what);
}

void Warn(const Scene& s, const char* what, int count) {
    // A zero count is silent and leaves the total alone, so Misses::Report can pass each of its
    // counters without testing it first.
    if (count == 0) return;
    ++warnings;
    std::fprintf(stderr, "warning: %s: %s (%d runs)\n", s.name.c_str(), what, count);
}

void Recompose(Scene& s) {
    ApplyChanges(s.wnd);
    Settle(s.wnd);
}

// Packs client coordinates as mouse messages carry them, x in the low word and y in the high:
// (220, 30) gives 0x001E00DC.
LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }

void Raise(Scene& s) {
    ::SetWindowPos(s.wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Settle(s.wnd);
}

void CursorTo(HWND wnd, POINT client) {
    ::ClientToScreen(wnd, &client);
    ::SetCursorPos(client.x, client.y);
}

void Misses::Report(const Scene& s) const {
    Warn(s, "a hover change did not reach the other button", hover);
    Warn(s, "a click did not end hovered and released", click);
    Warn(s, "HitTest missed the lowest layer", hit);
}

Case ApplyWarm(Scene& s, const std::string& key) {
    // The untimed Recompose on entering brings the scene up to date, so the timed calls find no
    // changes left by an earlier case.
    return {key, [&s] { ApplyChanges(s.wnd); }, {}, [&s] { Recompose(s); }, {}, kMain};
}

// One WM_MOUSEMOVE that moves the hover from one button to the other, all the
// window procedure does for it; the cursor is already where the message says.
// Each run is checked before anything else can touch the window.
Case Hover(Scene& s, Misses& m, const std::string& key) {
    // What the prepare step hands to the timed run and to the check after it; kNoIndex in
    // `expected` means no run is waiting to be checked.
    struct Turn {
        POINT target{};
        int32_t expected = core::kNoIndex;
    };
    // The lambdas outlive this call and are copied into the Case, so they share one Turn on the
    // heap; a Turn captured by value would give each its own.
    auto t = std::make_shared<Turn>();
    auto check = [&s, &m, t] {
        if (t->expected != core::kNoIndex && input::PointerOf(s.UI()).HoverIndex != t->expected) ++m.hover;
        t->expected = core::kNoIndex;
    };
    return {key, [&s, t] { ::SendMessageA(s.wnd, WM_MOUSEMOVE, 0, At(t->target)); },
            [&s, t, check] {
                // Judges the previous run. It has to come before Settle, whose dispatched messages
                // could move the hover and spoil the verdict.
                check();
                core::TSkinor& ui = s.UI();
                Settle(s.wnd);
                // With the hover on neither button, an untimed move to A gives the timed run a
                // button to leave.
                if (input::PointerOf(ui).HoverIndex != s.buttonA && input::PointerOf(ui).HoverIndex != s.buttonB) {
                    PointerMessage(s.wnd, WM_MOUSEMOVE, s.pointA);
                    Settle(s.wnd);
                }
                // The direction follows from where the hover is now: on A, the run goes to pointB
                // and expects buttonB; the next one goes back.
                bool toB = input::PointerOf(ui).HoverIndex == s.buttonA;
                t->target = toB ? s.pointB : s.pointA;
                t->expected = toB ? s.buttonB : s.buttonA;
                // No Settle follows: dispatching a move that this cursor change has queued could
                // make the hover change before the timed message.
                CursorTo(s.wnd, t->target);
            },
            [&s] { Raise(s); },
            [&s, check] {
                // The last run of a turn has no later prepare step to judge it, so it is checked
                // here.
                check();
                Settle(s.wnd);
            },
            kMain};
}

// Press and release over button B, which the pointer already hovers.
Case Click(Scene& s, Misses& m, const std::string& key) {
    auto pending = std::make_shared<bool>(false);
    auto check = [&s, &m, pending] {
        core::TSkinor& ui = s.UI();
        // Both must hold after the release: no layer is still pressed, and button B is back in its
        // hover state rather than normal or pressed.
        if (*pending && (input::PointerOf(ui).PressIndex != core::kNoIndex ||
                         ui.Layers[size_t(s.buttonB)].State != core::isHover))
            ++m.click;
        *pending = false;
    };
    return {key,
            [&s, pending] {
                ::SendMessageA(s.wnd, WM_LBUTTONDOWN, MK_LBUTTON, At(s.pointB));
                ::SendMessageA(s.wnd, WM_LBUTTONUP, 0, At(s.pointB));
                *pending = true;
            },
            [&s, check] {
                check();
                Settle(s.wnd);
                // Keeps the cost of a hover change out of the timed click when the pointer has
                // strayed from B.
                if (input::PointerOf(s.UI()).HoverIndex != s.buttonB) {
                    PointerMessage(s.wnd, WM_MOUSEMOVE, s.pointB);
                    Settle(s.wnd);
                }
                CursorTo(s.wnd, s.pointB);
            },
            [&s] { Raise(s); },
            [&s, check] {
                check();
                Settle(s.wnd);
            },
            kMain};
}

Case HitLowest(Scene& s, Misses& m, const std::string& key) {
    // The comparison adds 1 for a wrong answer and 0 for a right one, so the check costs the timed
    // run next to nothing.
    return {key, [&s, &m] { m.hit += input::HitTest(s.UI(), s.lowestPoint) != s.lowest; }};
}

Case CursorRead(Scene& s, const std::string& key) {
    auto atB = std::make_shared<bool>(false);
    return {key, [&s] {
                POINT p{};
                ::GetCursorPos(&p);
                ::ScreenToClient(s.wnd, &p);
            },
            [&s, atB] {
                *atB = !*atB;
                // The flag starts false and is flipped first, so the cursor goes to B, then A, and
                // so on; every read follows a move.
                CursorTo(s.wnd, *atB ? s.pointB : s.pointA);
            },
            {}, [&s] { Settle(s.wnd); }, kMain};
}

Case WholeComposition(Scene& s, const std::string& key) {
    return {key, [&s] { render::Compose(s.UI(), true); }, {}, [&s] { Recompose(s); }, {}, kMain};
}

namespace {

// Notes both buttons' rectangles for the next composition and queues their
// repaint, as the two state changes of a hover do.
void NoteBothButtons(Scene& s) {
    core::TSkinor& ui = s.UI();
    core::Edit(ui, s.buttonA, core::kState);
    core::Edit(ui, s.buttonB, core::kState);
}

// Whatever a case left changed is composed and asked for, and the window
// painted, before the next case.
void SettleAll(Scene& s) {
    // The repaint is requested before Settle, which validates the window, so that no request is
    // left over for the next case.
    core::FlushInvalidation(s.UI());
    render::Compose(s.UI(), true);
    Settle(s.wnd);
}

}  // namespace

Case FrameSwitch(Scene& s, const std::string& key) {
    auto hover = std::make_shared<bool>(false);
    auto set = [&s](uint8_t state) {
        core::TSkinor& ui = s.UI();
        // The Edit is a temporary that ends with this statement, so the change is complete before
        // TakeDirty and FlushInvalidation deal with its traces outside the timed run.
        core::Edit(ui, s.buttonB, core::kState)->State = state;
        core::TakeDirty(ui);
        core::FlushInvalidation(ui);
        ::ValidateRect(s.wnd, nullptr);
    };
    return {key, [&s] { render::RenderLayer(s.UI(), s.buttonB); },
            [hover, set] {
                *hover = !*hover;
                set(*hover ? core::isHover : core::isNormal);
            },
            [&s, set] {
                // Both frames shown once, so that each run switches.
                for (uint8_t state : {core::isHover, core::isNormal}) {
                    set(state);
                    render::RenderLayer(s.UI(), s.buttonB);
                    render::Compose(s.UI(), true);
                }
            },
            [&s, hover, set] {
                set(core::isNormal);
                // Entering does not reset `hover`, so leaving puts both the button and the flag
                // back to normal; the first prepare step of the next turn then switches to hover.
                render::RenderLayer(s.UI(), s.buttonB);
                *hover = false;
                SettleAll(s);
            }};
}

Case TwoRectangles(Scene& s, const std::string& key) {
    return {key, [&s] { render::Compose(s.UI()); },
            [&s] {
                NoteBothButtons(s);
                // The repaint request is spent here, but the noted changes stay, since the timed
                // Compose takes its rectangles from them.
                core::FlushInvalidation(s.UI());
                ::ValidateRect(s.wnd, nullptr);
            },
            [&s] { SettleAll(s); }, [&s] { SettleAll(s); }, kMain};
}

Case RepaintRequest(Scene& s, const std::string& key) {
    return {key, [&s] { core::FlushInvalidation(s.UI()); },
            [&s] {
                ::ValidateRect(s.wnd, nullptr);
                NoteBothButtons(s);
                // The reverse of TwoRectangles: the noted changes are taken and the repaint
                // request is left for the timed flush.
                core::TakeDirty(s.UI());
            },
            [&s] { SettleAll(s); }, [&s] { SettleAll(s); }, kMain};
}

Case LeaveQuery(Scene& s, const std::string& key) {
    return {key, [] {
                // The function pointer may be null, and then the run times only this test.
                // TME_QUERY just fills in `q`, so repeated runs leave the tracking as it was.
                if (auto track = core::Process().TrackMouseEventProc) {
                    TRACKMOUSEEVENT q{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
                    track(&q);
                }
            },
            {}, [&s] { Settle(s.wnd); }};
}

}  // namespace bench

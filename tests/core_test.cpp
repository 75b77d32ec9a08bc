// Records, registry, lifecycle, composition and the floating-point boundary,
// on real top-level windows.
#include <windows.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "api/boundary.h"
#include "api/exports.h"
#include "core/registry.h"
#include "input/window_proc.h"
#include "platform/gdiplus.h"
#include "support/harness.h"

namespace {

using ts::TestWindow;

// Read with the A call, which on an ANSI window gives the procedure's plain address, so it can be
// compared with Skin(). LONG has room for a pointer only in a 32-bit build, on which the casts in
// these tests depend.
LONG WndProcOf(HWND w) { return ::GetWindowLongA(w, GWL_WNDPROC); }
LONG Skin() { return reinterpret_cast<LONG>(&input::SkinWndProc); }

// right and bottom lie one past the last pixel, so the differences are the full size with borders.
// If GetWindowRect fails, r keeps its zeros and the size comes out as 0 x 0.
SIZE OuterSize(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Gives the window a back buffer without any element: a resize rebuilds it.
void Resize(HWND w, int width, int height) {
    ::SetWindowPos(w, nullptr, 0, 0, width, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The library's calls of VirtualFree, GdiplusStartup and GdiplusShutdown while
// an object lives, counted through the program's import slots; each call goes
// on to the real function. The tests run on one thread.
class CountedCalls {
public:
    // The hooks are in place once the member initialisers have run; the body then copies the real
    // addresses into statics, because the replacements are plain functions with no object to ask.
    // self_ is set last, so counting starts only when all three calls can be passed on.
    CountedCalls()
        : virtualFree_("kernel32.dll", "VirtualFree", reinterpret_cast<const void*>(&VirtualFree)),
          startup_("gdiplus.dll", "GdiplusStartup", reinterpret_cast<const void*>(&Startup)),
          shutdown_("gdiplus.dll", "GdiplusShutdown", reinterpret_cast<const void*>(&Shutdown)) {
        realVirtualFree_ = virtualFree_.Original<VirtualFreeFn>();
        realStartup_ = startup_.Original<StartupFn>();
        realShutdown_ = shutdown_.Original<ShutdownFn>();
        self_ = this;
    }
    // This body runs before the hook members are destroyed. A call that arrives in between is
    // still passed on through the static pointers, but no longer counted.
    ~CountedCalls() { self_ = nullptr; }
    // Tests assert this before they trust a count: with a hook missing, an empty map or vector
    // would prove nothing.
    bool Hooked() const { return virtualFree_ && startup_ && shutdown_; }

    std::map<const void*, int> released;  // VirtualFree(p, 0, MEM_RELEASE) calls per address
    int otherFrees = 0;                   // VirtualFree with any other size or type
    std::vector<ULONG_PTR> started, stopped;  // tokens GdiplusStartup gave, GdiplusShutdown got

private:
    using VirtualFreeFn = BOOL(WINAPI*)(void*, SIZE_T, DWORD);
    using StartupFn = int(WINAPI*)(ULONG_PTR*, const void*, void*);
    using ShutdownFn = void(WINAPI*)(ULONG_PTR);

    // Static, because an import slot holds a bare WINAPI function pointer and passes no this; the
    // object is reached through self_.
    static BOOL WINAPI VirtualFree(void* p, SIZE_T size, DWORD type) {
        if (self_) {
            // MEM_RELEASE frees a whole reservation and demands size 0, so this pair is the one
            // that can give a block back. Anything else, such as a decommit, goes to otherFrees.
            if (size == 0 && type == MEM_RELEASE)
                ++self_->released[p];
            else
                ++self_->otherFrees;
        }
        return realVirtualFree_(p, size, type);
    }
    static int WINAPI Startup(ULONG_PTR* token, const void* input, void* output) {
        // The real function runs first because it is what writes *token; before it returns there
        // is nothing to record.
        int status = realStartup_(token, input, output);
        // Status 0 is success in GDI+. A failed start gives no token that would later need a
        // shutdown, so it is left out of the list.
        if (self_ && status == 0) self_->started.push_back(*token);
        return status;
    }
    static void WINAPI Shutdown(ULONG_PTR token) {
        if (self_) self_->stopped.push_back(token);
        realShutdown_(token);
    }

    // One object counts at a time: a second one would take over self_, and the destructor of
    // either would stop the counting for both.
    static inline CountedCalls* self_ = nullptr;
    static inline VirtualFreeFn realVirtualFree_ = nullptr;
    static inline StartupFn realStartup_ = nullptr;
    static inline ShutdownFn realShutdown_ = nullptr;
    // Declared last, so the hooks are destroyed before the map and the vectors that the
    // replacements write to.
    ts::ImportHook virtualFree_, startup_, shutdown_;
};

// Two steps are checked apart: ResolveColor turns a colour argument into a COLORREF, looking up
// system colours, and ColorRefToArgb swaps the byte order and adds the alpha.
TEST(Colors, ResolveColorAndArgb) {
    EXPECT_EQ(core::ResolveColor(255), 255u);
    EXPECT_EQ(core::ResolveColor(0), 0u);
    // With the top bit set, the value names a system colour by index, here 15, instead of holding
    // the colour itself.
    EXPECT_EQ(core::ResolveColor(int32_t(0x80000000u | 15)), ::GetSysColor(15));
    // Only the low byte counts as the index: 0xFF12340F ends in 0x0F, which is 15 again, and the
    // bytes 0x12 and 0x34 change nothing.
    EXPECT_EQ(core::ResolveColor(int32_t(0xFF12340Fu)), ::GetSysColor(15));
    // A COLORREF is laid out as 0x00BBGGRR, so 0x00332211 has red 0x11, green 0x22 and blue 0x33.
    // In ARGB order with alpha 255 that becomes 0xFF112233.
    EXPECT_EQ(core::ColorRefToArgb(0x00332211, 255), 0xFF112233u);
    EXPECT_EQ(core::ColorRefToArgb(0xAA332211, 128), 0x80112233u) << "top byte plays no part";
}

using ts::kHostMxcsr;

// Has no std::exception base, so a handler for that class would miss it; like the thrown int, it
// is caught only by its exact type or by catch (...).
struct NotAStdException {};

// A body that throws gives the failure value, and the control words come back
// as the caller had them: the shield is restored while the exception unwinds,
// also when it was thrown from host code that CallHost ran.
TEST(Boundary, AThrowingBodyGivesTheFailureValueAndTheCallersControlWords) {
    // The lambdas capture nothing and so convert to plain function pointers, which lets one table
    // hold throws of unrelated types.
    struct Thrower {
        const char* name;
        void (*raise)();
    };
    const Thrower throwers[] = {
        {"std::bad_alloc", [] { throw std::bad_alloc(); }},
        {"int", [] { throw 7; }},
        {"a class of its own", [] { throw NotAStdException{}; }},
    };
    for (const Thrower& t : throwers) {
        for (bool fromHostCode : {false, true}) {
            SCOPED_TRACE(::testing::Message() << t.name << (fromHostCode ? " from host code" : ""));
            // From here to host.Leave() the thread runs with the host's control words. Results are
            // therefore put into locals, and the EXPECT lines come after Leave, outside that
            // environment.
            ts::HostFpu host;
            const uint16_t hostCw = host.X87();
            uint16_t bodyCw = 0;
            uint32_t bodyMx = 0;
            int32_t r = 0;
            if (fromHostCode) {
                // -3 is the failure value and 5 the normal one. Since raise() always throws, a 5
                // would mean that the exception got lost inside CallHost and the body ran on.
                r = api::Guarded<int32_t>("Test", -3, [&](platform::FpuShield& fpu) -> int32_t {
                    bodyCw = ts::GetX87ControlWord();
                    bodyMx = ts::GetMxcsr();
                    fpu.CallHost([&] { t.raise(); });
                    return 5;
                });
            } else {
                // The same call with a body that takes no shield: the throw leaves the masked body
                // directly, without passing through CallHost.
                r = api::Guarded<int32_t>("Test", -3, [&]() -> int32_t {
                    bodyCw = ts::GetX87ControlWord();
                    bodyMx = ts::GetMxcsr();
                    t.raise();
                    return 5;
                });
            }
            // Must be read before host.Leave(), because the test is about the words Guarded hands
            // back to its caller.
            const uint16_t cw = ts::GetX87ControlWord();
            const uint32_t mx = ts::GetMxcsr();
            host.Leave();
            EXPECT_EQ(r, -3);
            // The low six bits of the x87 control word are its exception masks; all of them set
            // means no floating-point exception can trap.
            EXPECT_EQ(bodyCw & 0x3F, 0x3F) << "the body runs masked";
            // Bits 7 to 12 of MXCSR are the same six masks for SSE, hence 0x1F80.
            EXPECT_EQ(bodyMx & 0x1F80, 0x1F80u);
            EXPECT_EQ(cw, hostCw);
            // 0xFFC0 drops the six lowest bits of MXCSR. They are sticky status flags that
            // ordinary arithmetic may raise, so they are no part of what has to be restored.
            EXPECT_EQ(mx & 0xFFC0, kHostMxcsr);
        }
    }
}

// A shield entered from the library's own masked code (a window procedure
// that one of its Win32 calls reached) runs host code with the words of the
// outermost entry and gives its caller the masked words back; one entered
// from host code (an export a callback calls) takes the words it finds.
TEST(Boundary, NestedShieldsKnowTheHostsWordsFromTheOutermostEntry) {
    // Seven readings are gathered while shields are open and compared only after host.Leave(), so
    // that no test macro runs with the host's words in force.
    uint16_t masked = 0, innerHost = 0, afterInner = 0, callbackOwn = 0, fromCallback = 0, after = 0;
    uint32_t innerMx = 0;
    ts::HostFpu host(0x1372, 0x1900);
    {
        platform::FpuShield outer;
        masked = ts::GetX87ControlWord();
        {
            // Entered while the outer shield's masked words are in force. Taking the words it
            // finds for the host's would make the callback below run masked.
            platform::FpuShield inner;
            inner.CallHost([&] {
                innerHost = ts::GetX87ControlWord();
                innerMx = ts::GetMxcsr();
            });
        }
        afterInner = ts::GetX87ControlWord();
        outer.CallHost([&] {
            // A value unlike the 0x1372 the host started with, so the last reading tells whether
            // the re-entered shield took the current words or went back to those of the outermost
            // entry.
            ts::SetX87ControlWord(0x1272);
            // Read back from the processor instead of assumed, so the later comparison is between
            // two readings of the same register.
            callbackOwn = ts::GetX87ControlWord();
            platform::FpuShield reentered;
            reentered.CallHost([&] { fromCallback = ts::GetX87ControlWord(); });
        });
    }
    // Both shields are gone by now. The reading has to match the host's first word, so the 0x1272
    // set inside the callback must not leak out to the outer shield's caller.
    after = ts::GetX87ControlWord();
    host.Leave();
    EXPECT_EQ(masked & 0x3F, 0x3F);
    EXPECT_EQ(innerHost, host.X87()) << "not the masked words the inner shield found";
    EXPECT_EQ(innerMx & 0xFFC0, host.Mxcsr());
    EXPECT_EQ(afterInner, masked) << "the inner shield's caller is masked code";
    EXPECT_EQ(fromCallback, callbackOwn) << "entered from host code: its words are the host's";
    EXPECT_EQ(after, host.X87());
}

// The base class supplies live0, the number of live objects that the release test below compares
// with. Composition derives from this class, so its tests get the same fixture.
class Lifecycle : public ts::TeardownChecked {};

TEST_F(Lifecycle, AttachInstallsProcedureAndFreshRecord) {
    TestWindow w;
    // Taken before attaching, since afterwards the window reports the skin's procedure; the record
    // must hold this same value in OldWndProc.
    LONG own = WndProcOf(w);
    EXPECT_EQ(AttachSkinor(w, 1, 0x00112233), 1);
    EXPECT_EQ(WndProcOf(w), Skin());
    core::TSkinor& ui = ts::UI(w);
    EXPECT_EQ(reinterpret_cast<LONG>(ui.OldWndProc), own);
    EXPECT_EQ(ui.BackColor, 0x00112233u);
    EXPECT_TRUE(ui.Draggable);
    // Element indices run from 0 for layers, with -1 for the background, so "no element" needs a
    // value of its own, -2.
    EXPECT_EQ(input::PointerOf(ui).HoverIndex, -2);
    EXPECT_EQ(input::PointerOf(ui).PressIndex, -2);
    // 400 x 300 is the size the window has at attach. It is kept in the record because
    // DetachSkinor brings the window back to it.
    EXPECT_EQ(ui.OrigWidth, 400);
    EXPECT_EQ(ui.OrigHeight, 300);
    // Attaching makes no back buffer; a resize or SetBGImage does. Until then ApplyChanges returns
    // 0.
    EXPECT_FALSE(render::CanvasOf(ui).BackBuffer);
    const core::TGPImgRec& bg = ui.Background;
    EXPECT_FALSE(bg.SourceImage);
    EXPECT_FALSE(bg.Visible);
    EXPECT_FALSE(bg.Enabled);
    EXPECT_EQ(bg.State, 0);
    EXPECT_EQ(bg.OnClick, nullptr);
    EXPECT_TRUE(ui.Layers.empty());

    // Messages the skin does not handle reach the window's own procedure.
    w.ClearLog();
    ::SendMessageA(w, WM_USER + 5, 0, 0);
    EXPECT_EQ(w.Count(WM_USER + 5), 1);
}

TEST_F(Lifecycle, AttachRefusesZeroAndHandlesThatNameNoWindow) {
    EXPECT_EQ(AttachSkinor(nullptr, 0, 0), 0);
    EXPECT_EQ(core::Process().UIFirst, nullptr);
    HWND dead = reinterpret_cast<HWND>(0x7FFF0001);
    EXPECT_EQ(AttachSkinor(dead, 0, 0), 0);
    // This value did name a window a moment ago, unlike the made-up one above, so it covers a
    // handle that has gone stale.
    HWND destroyed = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       nullptr, nullptr);
    ASSERT_TRUE(destroyed);
    ::DestroyWindow(destroyed);
    EXPECT_EQ(AttachSkinor(destroyed, 0, 0), 0);
    EXPECT_EQ(core::Process().UIFirst, nullptr) << "nothing registered";
    EXPECT_EQ(SetImgVisible(dead, -1, 1), 0);
    EXPECT_EQ(DetachSkinor(dead), 0);
}

// The first half builds a skinned window with a background and a layer, then puts marks in the
// record. The second attach must leave alone all but the colour, the press index and Draggable,
// which is shown by unchanged pointers and by pixels.
TEST_F(Lifecycle, ReattachChangesOnlyColourPressAndDraggable) {
    TestWindow w(300, 200);
    // Each picture is one flat colour, so a single pixel tells which element was drawn there.
    const std::string bgPic = ts::WritePng("reattach-bg.png", 100, 80, [](int, int) { return 0xFF305070u; });
    const std::string layerPic = ts::WritePng("reattach-layer.png", 20, 20, [](int, int) { return 0xFFE0E000u; });
    ASSERT_EQ(AttachSkinor(w, 1, 0x000000FF), 1);
    ASSERT_EQ(SetBGImage(w, bgPic.c_str(), 0, 0, 0, 0, 0, 1, 1.0f, nullptr), 1);
    ASSERT_EQ(AddImgToLayers(w, layerPic.c_str(), 150, 100, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1.0f, nullptr), 0);
    ASSERT_EQ(ApplyChanges(w), 1);
    // (250, 150) lies outside both the 100 x 80 background and the 20 x 20 layer at (150, 100), so
    // it shows the fill. COLORREF 0x000000FF is red, hence 0xFFFF0000.
    ASSERT_EQ(ts::BufferPixel(w, 250, 150), 0xFFFF0000u);
    core::TSkinor& ui = ts::UI(w);
    // These three values differ from what a fresh attach sets (-2, -2 and the true width of 300),
    // so a field that gets reset can be told from one that is left alone.
    input::PointerOf(ui).HoverIndex = -1;
    input::PointerOf(ui).PressIndex = -1;
    ui.OrigWidth = 123;
    WNDPROC old = ui.OldWndProc;
    // Raw addresses are kept on purpose: a picture or frame that was loaded again would look the
    // same on screen but would normally sit in another object.
    const void* bgSource = ui.Background.SourceImage->get();
    const void* bgFrame = render::FramesOf(ui, -1)->FrameBitmap.get();
    const void* layerSource = ui.Layers[0].SourceImage->get();
    const void* layerFrame = render::FramesOf(ui, 0)->FrameBitmap.get();
    const void* buffer = render::CanvasOf(ui).BackBuffer.get();
    EXPECT_EQ(AttachSkinor(w, 0, int32_t(0x80000000u | 15)), 1);
    core::TSkinor& again = ts::UI(w);
    EXPECT_EQ(&again, &ui);
    EXPECT_EQ(ui.BackColor, ::GetSysColor(15));
    EXPECT_FALSE(ui.Draggable);
    EXPECT_EQ(input::PointerOf(ui).PressIndex, -2);
    EXPECT_EQ(input::PointerOf(ui).HoverIndex, -1);
    EXPECT_EQ(ui.OrigWidth, 123);
    EXPECT_EQ(ui.OldWndProc, old) << "the procedure is not installed a second time";
    // First and last are the same record, so the second attach did not append another one for this
    // window.
    EXPECT_EQ(core::Process().UIFirst, core::Process().UILast);
    // Pictures, frames and the buffer stay; the next composition fills with the new colour.
    ASSERT_EQ(ui.Layers.size(), 1u);
    ASSERT_TRUE(ui.Background.SourceImage && ui.Layers[0].SourceImage);
    EXPECT_EQ(ui.Background.SourceImage->get(), bgSource);
    EXPECT_EQ(render::FramesOf(ui, -1)->FrameBitmap.get(), bgFrame);
    EXPECT_EQ(ui.Layers[0].SourceImage->get(), layerSource);
    EXPECT_EQ(render::FramesOf(ui, 0)->FrameBitmap.get(), layerFrame);
    EXPECT_EQ(render::CanvasOf(ui).BackBuffer.get(), buffer);
    ASSERT_EQ(ApplyChanges(w), 1);
    const uint32_t fill = core::ColorRefToArgb(::GetSysColor(15), 255);
    // If system colour 15 happened to be pure red, the next check would also pass with the old
    // fill, so that case stops the test.
    ASSERT_NE(fill, 0xFFFF0000u);
    EXPECT_EQ(ts::BufferPixel(w, 250, 150), fill);
    EXPECT_EQ(ts::BufferPixel(w, 50, 40), 0xFF305070u) << "background";
    // The layer covers x 150 to 169 and y 100 to 119, so (160, 110) is inside it.
    EXPECT_EQ(ts::BufferPixel(w, 160, 110), 0xFFE0E000u) << "layer";
}

TEST_F(Lifecycle, ListKeepsAttachOrderThroughDetaches) {
    TestWindow a, b, c, d;
    for (HWND h : {a.get(), b.get(), c.get(), d.get()}) ASSERT_EQ(AttachSkinor(h, 0, 0), 1);
    // Walks forward through Next and checks on the way that each neighbour's Prev points back, so
    // a removal that mends only one direction fails here.
    auto order = [] {
        std::vector<HWND> v;
        for (core::TSkinor* p = core::Process().UIFirst; p; p = p->Next) {
            if (p->Next) {
                EXPECT_EQ(p->Next->Prev, p);
            }
            v.push_back(p->Wnd);
        }
        return v;
    };
    EXPECT_EQ(order(), (std::vector<HWND>{a, b, c, d}));
    // The three detaches take a middle, the last and the first record, since each case mends
    // different links: both neighbours, UILast, then UIFirst.
    EXPECT_EQ(DetachSkinor(b), 1);  // middle
    EXPECT_EQ(order(), (std::vector<HWND>{a, c, d}));
    EXPECT_EQ(DetachSkinor(d), 1);  // last
    EXPECT_EQ(core::Process().UILast->Wnd, c.get());
    EXPECT_EQ(DetachSkinor(a), 1);  // first
    EXPECT_EQ(core::Process().UIFirst->Wnd, c.get());
    // c is now the only record, so both ends of the list have to point to it.
    EXPECT_EQ(core::Process().UILast->Wnd, c.get());
    EXPECT_EQ(core::Process().UIFirst->Prev, nullptr);
    EXPECT_EQ(DetachSkinor(a), 0) << "twice";
    EXPECT_NE(core::FindUI(c), nullptr);
}

TEST_F(Lifecycle, DetachRestoresProcedureStylesAndSize) {
    struct Case {
        bool atAttach, atDetach;
    };
    // All four pairs are needed: the visibility to keep is the one found at detach, which may
    // differ from the one at attach.
    for (Case c : {Case{true, true}, Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(::testing::Message() << "visible at attach " << c.atAttach << ", at detach "
                                          << c.atDetach);
        TestWindow w(400, 300, c.atAttach, 150, 120, WS_POPUP | WS_BORDER);
        LONG own = WndProcOf(w);
        // Styles are noted before attaching; the lines after the attach change style, extended
        // style, position and size, so the detach has something to undo.
        LONG style = ::GetWindowLongA(w, GWL_STYLE);
        LONG ex = ::GetWindowLongA(w, GWL_EXSTYLE);
        ASSERT_EQ(AttachSkinor(w, 0, 0), 1);
        ::SetWindowLongA(w, GWL_STYLE, style | WS_THICKFRAME);
        ::SetWindowLongA(w, GWL_EXSTYLE, ex | WS_EX_TOOLWINDOW);
        ::SetWindowPos(w, nullptr, 200, 180, 250, 150, SWP_NOZORDER | SWP_NOACTIVATE);
        ::ShowWindow(w, c.atDetach ? SW_SHOWNOACTIVATE : SW_HIDE);
        // Clears what attaching and the changes above have logged, so that the count of
        // WM_SHOWWINDOW below covers only the detach.
        w.ClearLog();
        EXPECT_EQ(DetachSkinor(w), 1);
        EXPECT_EQ(WndProcOf(w), own);
        // WS_VISIBLE is left out because it follows the visibility at detach: with visible at
        // attach and hidden at detach, the bit rightly differs from the saved style.
        EXPECT_EQ(::GetWindowLongA(w, GWL_STYLE) & ~WS_VISIBLE, style & ~WS_VISIBLE);
        EXPECT_EQ(::GetWindowLongA(w, GWL_EXSTYLE), ex);
        SIZE s = OuterSize(w);
        EXPECT_EQ(s.cx, 400);
        EXPECT_EQ(s.cy, 300);
        RECT r{};
        ::GetWindowRect(w, &r);
        // 200 and 180 come from the move made while attached, not from the 150 and 120 the window
        // was created with: size goes back, position does not.
        EXPECT_EQ(r.left, 200) << "position stays";
        EXPECT_EQ(r.top, 180);
        EXPECT_EQ(::IsWindowVisible(w) != 0, c.atDetach) << "a hidden window stays hidden";
        // Hiding happens while the record is unlinked, so the skin answers those
        // messages itself; showing again is a real show through the own procedure.
        EXPECT_EQ(w.Count(WM_SHOWWINDOW), c.atDetach ? 1 : 0);
        EXPECT_EQ(core::FindUI(w), nullptr);
    }
}

TEST_F(Lifecycle, DetachedWindowStartsAgainFromEmpty) {
    TestWindow w;
    ASSERT_EQ(AttachSkinor(w, 0, 0), 1);
    ASSERT_EQ(AddImgToLayers(w, "", 0, 0, 10, 10, 0, 0, 0, 0, 0, 1, 1, 1.0f, nullptr), 0);
    ASSERT_EQ(DetachSkinor(w), 1);
    ASSERT_EQ(AttachSkinor(w, 0, 0), 1);
    EXPECT_TRUE(ts::UI(w).Layers.empty());
    EXPECT_FALSE(ts::UI(w).Background.SourceImage);
}

// Unlike DetachSkinor, the teardown puts back the procedures only. A window resized while attached
// keeps that size and stays shown.
TEST_F(Lifecycle, UninitRestoresEveryProcedureAndLeavesWindowsAsTheyAre) {
    TestWindow a, b;
    LONG ownA = WndProcOf(a), ownB = WndProcOf(b);
    // GDI+ has to be down here, or the first attach would have nothing to start and calls.started
    // would stay empty.
    ASSERT_FALSE(core::Process().GdiplusRunning) << "the last test's teardown stopped GDI+";
    CountedCalls calls;
    ASSERT_TRUE(calls.Hooked());
    ASSERT_EQ(AttachSkinor(a, 0, 0), 1);
    ASSERT_EQ(AttachSkinor(b, 0, 0), 1);
    ::SetWindowPos(b, nullptr, 0, 0, 222, 111, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(UninitSkinor(), 1);
    EXPECT_EQ(WndProcOf(a), ownA);
    EXPECT_EQ(WndProcOf(b), ownB);
    EXPECT_EQ(core::Process().UIFirst, nullptr);
    EXPECT_EQ(core::Process().UILast, nullptr);
    EXPECT_FALSE(core::Process().GdiplusRunning);
    EXPECT_TRUE(::IsWindowVisible(a));
    EXPECT_EQ(OuterSize(b).cx, 222) << "no size is restored";
    ASSERT_EQ(calls.started.size(), 1u) << "one start for both windows";
    // Comparing the whole vectors checks both the number of shutdowns and that the token is the
    // one the start gave out.
    EXPECT_EQ(calls.stopped, calls.started) << "stopped once, with the token of its start";
    EXPECT_EQ(UninitSkinor(), 1);
    EXPECT_EQ(calls.stopped.size(), 1u) << "a second teardown does not stop GDI+ again";
    EXPECT_EQ(calls.started.size(), 1u);
}

TEST_F(Lifecycle, AttachAfterUninitStartsGdiplusAgain) {
    TestWindow w;
    ASSERT_EQ(AttachSkinor(w, 0, 0), 1);
    ASSERT_EQ(UninitSkinor(), 1);
    EXPECT_EQ(SetImgVisible(w, -1, 1), 0);
    // AddImgToLayers reports failure as -1, because 0 is the valid index of a first layer.
    EXPECT_EQ(AddImgToLayers(w, "", 0, 0, 5, 5, 0, 0, 0, 0, 0, 1, 1, 1.0f, nullptr), -1);
    ASSERT_EQ(AttachSkinor(w, 0, 0x0000FF00), 1);
    EXPECT_TRUE(core::Process().GdiplusRunning);
    // Attaching gives no back buffer, so without this change of size ApplyChanges would return 0
    // and there would be no pixel to read.
    Resize(w, 300, 200);
    EXPECT_EQ(ApplyChanges(w), 1);
    EXPECT_EQ(ts::BufferPixel(w, 10, 10), 0xFF00FF00u);
}

// Every export but AttachSkinor and UninitSkinor refuses a window without a
// record, and the window procedure passes nothing on for it.
void ExpectUnknown(HWND other) {
    core::TCaptionColor colors[8]{};
    EXPECT_EQ(DetachSkinor(other), 0);
    EXPECT_EQ(ApplyChanges(other), 0);
    EXPECT_EQ(SetBGImage(other, "", 0, 0, 1, 1, 0, 1, 1.0f, nullptr), 0);
    EXPECT_EQ(AddImgToLayers(other, "", 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1.0f, nullptr), -1);
    EXPECT_EQ(SetImgBounds(other, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(SetImgVisible(other, -1, 1), 0);
    EXPECT_EQ(GetImgChecked(other, -1), 0);
    EXPECT_EQ(SetImgChecked(other, -1, 1), 0);
    EXPECT_EQ(SetImgPosition(other, 0, 1, 1), 0);
    EXPECT_EQ(SetImgEnabled(other, -1, 1), 0);
    EXPECT_EQ(SetImgAlpha(other, -1, 1.0f), 0);
    EXPECT_EQ(SetImgEvents(other, -1, nullptr), 0);
    EXPECT_EQ(SetSkinorEvents(other, nullptr), 0);
    EXPECT_EQ(SetImgText(other, -1, "x", 0, 0, 1, 1, 0, 0, "Arial", 9.0f, 0, colors, 0), 0);
    EXPECT_EQ(input::SkinWndProc(other, WM_USER, 0, 0), 0) << "no record: nothing passed on";
}

TEST_F(Lifecycle, UnknownWindowGetsFailureValues) {
    TestWindow w;
    ASSERT_EQ(AttachSkinor(w, 0, 0), 1);
    ExpectUnknown(reinterpret_cast<HWND>(0x12340));
    // The call with the unknown handle must not fall through to the one window that is attached:
    // its layers and background are still untouched.
    EXPECT_TRUE(ts::UI(w).Layers.empty());
    EXPECT_FALSE(ts::UI(w).Background.Visible);
}

using ts::IsFree;

// A window destroyed while attached (a script's form freed without a detach)
// takes its record with it: its own procedure is put back before it sees
// WM_NCDESTROY, nothing is left for teardown, and every export refuses the
// handle value. A window given that value later finds no record for it and is
// attached afresh (the next test forces one); were a stale record kept, it
// would take the re-attach path and never get the skin's procedure.
TEST_F(Lifecycle, DestroyedWindowTakesItsRecordWithIt) {
    // A second attached window keeps the list from becoming empty, so the checks below also show
    // that only the destroyed window's record was unlinked.
    TestWindow other(200, 150);
    ASSERT_EQ(AttachSkinor(other, 0, 0), 1);
    ASSERT_EQ(SetBGImage(other, "", 0, 0, 200, 150, 1, 1, 1.0f, nullptr), 1);
    // Counted after the other window has its background, so this is the exact number that must
    // remain once the second window is gone.
    const int withOther = platform::LiveObjects();
    // Held in an optional so that reset() can destroy the window in the middle of the test while h
    // keeps its old value.
    std::optional<TestWindow> w(std::in_place, 300, 200);
    const HWND h = w->get();
    const LONG own = WndProcOf(*w);
    ASSERT_EQ(AttachSkinor(h, 1, 0), 1);
    core::TCaptionColor colors[8]{};
    ASSERT_EQ(SetBGImage(h, "", 0, 0, 300, 200, 1, 1, 1.0f, nullptr), 1);
    ASSERT_EQ(AddImgToLayers(h, "", 0, 0, 40, 40, 0, 0, 0, 0, core::ikCheckBox, 1, 1, 0.5f, nullptr), 0);
    ASSERT_EQ(SetImgText(h, 0, "Go", 0, 0, 40, 40, 1, 1, "Arial", 9.0f, 0, colors, 1), 1);
    ASSERT_EQ(SetImgChecked(h, 0, 1), 1);
    ASSERT_EQ(ApplyChanges(h), 1);
    // Makes sure the calls above did create objects; otherwise the equal count at the end would
    // hold without anything having been released.
    ASSERT_GT(platform::LiveObjects(), withOther);
    LONG procAtNcDestroy = 0;
    ts::OwnProcHook() = [&](HWND hw, UINT msg) {
        if (hw == h && msg == WM_NCDESTROY) procAtNcDestroy = ::GetWindowLongA(hw, GWL_WNDPROC);
    };
    w.reset();
    // The hook refers to locals of this test, so it has to be removed before they go out of scope.
    ts::OwnProcHook() = nullptr;
    ASSERT_FALSE(::IsWindow(h));
    EXPECT_EQ(procAtNcDestroy, own) << "the own procedure, put back, received WM_NCDESTROY";
    EXPECT_EQ(core::FindUI(h), nullptr);
    EXPECT_EQ(core::Process().UIFirst, core::FindUI(other));
    EXPECT_EQ(core::Process().UILast, core::FindUI(other));
    EXPECT_EQ(platform::LiveObjects(), withOther) << "its objects went with it, before any teardown";
    ExpectUnknown(h);
    EXPECT_EQ(AttachSkinor(h, 0, 0), 0) << "the value names no window now";
}

// Adds nothing to DefWindowProcA, but gives the test a procedure whose address it knows and can
// look for in OldWndProc and after the detach.
LRESULT CALLBACK PlainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    return ::DefWindowProcA(w, msg, wp, lp);
}

// The same, with a real window given the destroyed one's handle value. Window
// handles carry a use count, so under Wine a value comes back only after some
// 65,000 windows (about two minutes); run with SKINOR_SLOW_TESTS=1.
TEST_F(Lifecycle, NewWindowOnADestroyedWindowsHandleValueIsAttachedAfresh) {
    if (!std::getenv("SKINOR_SLOW_TESTS")) GTEST_SKIP() << "takes minutes; set SKINOR_SLOW_TESTS=1";
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "SkinorHandleReuse";
    ::RegisterClassA(&wc);
    auto make = [] {
        return ::CreateWindowExA(0, "SkinorHandleReuse", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr);
    };
    const HWND first = make();
    ASSERT_EQ(AttachSkinor(first, 0, 0), 1);
    // Leaves a mark in the first record: if it outlived its window, the check for empty Layers at
    // the end would find this element.
    ASSERT_EQ(AddImgToLayers(first, "", 0, 0, 4, 4, 0, 0, 0, 0, 1, 1, 1, 1.0f, nullptr), 0);
    ASSERT_TRUE(::DestroyWindow(first));
    // First a window in the same slot of the handle table (windows made
    // meanwhile are kept, so that the slot comes round), then that slot freed
    // and taken again until its use count wraps round to the old value.
    std::vector<HWND> held;
    HWND again = make();
    // The low word of a window handle is its slot in the table and the high word the use count, so
    // equal low words mean the same slot. The limit of 10000 keeps the search finite.
    while (again && LOWORD(again) != LOWORD(first) && held.size() < 10000) {
        held.push_back(again);
        again = make();
    }
    // A 16-bit use count comes round after at most 65,536 uses, so 70,000 rounds are enough. The
    // loop also ends if creation fails or the new window lands in another slot.
    for (int i = 0; i < 70000 && again && again != first && LOWORD(again) == LOWORD(first); ++i) {
        ::DestroyWindow(again);
        again = make();
    }
    // Only now are the other windows given up. Freed earlier, their slots could have been handed
    // out in place of the one being cycled.
    for (HWND h : held) ::DestroyWindow(h);
    ASSERT_EQ(again, first) << "no window got the value back";
    ASSERT_EQ(AttachSkinor(again, 0, 0), 1);
    EXPECT_EQ(WndProcOf(again), Skin()) << "the skin's procedure is installed";
    EXPECT_TRUE(ts::UI(again).Layers.empty());
    EXPECT_EQ(ts::UI(again).OldWndProc, &PlainProc);
    ASSERT_EQ(DetachSkinor(again), 1);
    EXPECT_EQ(WndProcOf(again), reinterpret_cast<LONG>(&PlainProc));
    ::DestroyWindow(again);
}

int gThunkCalls = 0;
// The stubs below jump here and do not call, so the arguments and the return address stay as the
// caller left them, and this function, being __stdcall, clears the stack itself.
void __stdcall CountThunkCall(HWND, int32_t) { ++gThunkCalls; }

// A script engine may keep all of a script's callbacks in one VirtualAlloc
// block whose address is that of the first callback made (Inno Setup 7
// does): releasing a callback address would free every callback of the
// script. Teardown therefore releases none; they stay the host's, callable
// after it.
TEST_F(Lifecycle, UninitLeavesClickCallbacksToTheHost) {
    TestWindow a, b;
    ASSERT_EQ(AttachSkinor(a, 0, 0), 1);
    ASSERT_EQ(AttachSkinor(b, 0, 0), 1);
    constexpr int kThunks = 3;
    auto* block = static_cast<uint8_t*>(
        ::VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    ASSERT_NE(block, nullptr);
    core::ClickProc thunks[kThunks];
    // Each stub is 7 bytes long: one opcode byte, a 4-byte address and a 2-byte jump. Steps of 16
    // keep them apart, so the three start at offsets 0, 16 and 32.
    for (int i = 0; i < kThunks; ++i) {
        uint8_t* t = block + 16 * i;  // mov eax, CountThunkCall; jmp eax
        t[0] = 0xB8;
        // The instruction takes a 32-bit immediate, so the address has to fit in four bytes, as it
        // does in a 32-bit process.
        const uint32_t target = uint32_t(reinterpret_cast<uintptr_t>(&CountThunkCall));
        std::memcpy(t + 1, &target, 4);
        t[5] = 0xFF;
        t[6] = 0xE0;
        thunks[i] = reinterpret_cast<core::ClickProc>(t);
    }
    ASSERT_EQ(AddImgToLayers(a, "", 0, 0, 4, 4, 0, 0, 0, 0, 1, 1, 1, 1.0f, nullptr), 0);
    // thunks[0] equals the address VirtualAlloc returned, the one value for which a MEM_RELEASE
    // would succeed and take all three stubs with it.
    ASSERT_EQ(SetImgEvents(a, 0, thunks[0]), 1) << "the block's own address";
    ASSERT_EQ(SetImgEvents(a, -1, thunks[1]), 1);
    ASSERT_EQ(SetImgEvents(b, -1, thunks[0]), 1) << "one callback on two windows";
    {
        // The hooks span the teardown alone, so the test's own VirtualFree at the end does not
        // enter into the counts.
        CountedCalls calls;
        ASSERT_TRUE(calls.Hooked());
        EXPECT_EQ(UninitSkinor(), 1);
        EXPECT_TRUE(calls.released.empty()) << "no callback address released";
        EXPECT_EQ(calls.otherFrees, 0);
    }
    // An ASSERT, because the loop below jumps into the block: if it had been freed, the calls
    // would crash the program instead of failing the test.
    ASSERT_FALSE(IsFree(block));
    gThunkCalls = 0;
    for (core::ClickProc t : thunks) t(a, 0);
    EXPECT_EQ(gThunkCalls, kThunks) << "every callback of the block still runs";
    ::VirtualFree(block, 0, MEM_RELEASE);
}

TEST_F(Lifecycle, DetachDoesNotReleaseClickBlocks) {
    TestWindow w;
    ASSERT_EQ(AttachSkinor(w, 0, 0), 1);
    void* block = ::VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
    // The block holds no code here. Its address is only stored as a click callback and is never
    // called.
    ASSERT_EQ(SetImgEvents(w, -1, reinterpret_cast<core::ClickProc>(block)), 1);
    ASSERT_EQ(DetachSkinor(w), 1);
    EXPECT_EQ(UninitSkinor(), 1);
    EXPECT_FALSE(IsFree(block));
    ::VirtualFree(block, 0, MEM_RELEASE);
}

// Wide window text with Cyrillic and CJK letters passes through the skinned
// window's messages intact, while attached and after detaching and after a
// teardown: a Unicode window stays a Unicode window, an ANSI one stays ANSI.
TEST_F(Lifecycle, AttachingKeepsTheWindowsCharacterSet) {
    // The text mixes scripts so that a detour through an ANSI code page without these letters
    // would show up as replacement characters in the text read back.
    static const wchar_t* const kText = L"Setup - \x041F\x0440\x043E\x0435\x043A\x0442 \x9879\x76EE";
    // A static initialised once: a class name can be registered only once per module, and a second
    // attempt would return 0 and fail the check below.
    static ATOM wide = [] {
        WNDCLASSW c{};
        c.lpfnWndProc = ::DefWindowProcW;
        c.hInstance = ::GetModuleHandleW(nullptr);
        c.lpszClassName = L"SkinorWideTest";
        return ::RegisterClassW(&c);
    }();
    ASSERT_NE(wide, 0);
    // Sends the text in and reads it back with the W calls, which travel through the window's
    // procedure as WM_SETTEXT and WM_GETTEXT. The texts used are far shorter than the 64
    // characters of the buffer.
    auto roundTrip = [](HWND w, const wchar_t* text) {
        ::SetWindowTextW(w, text);
        wchar_t back[64] = {};
        ::GetWindowTextW(w, back, 64);
        return std::wstring(back);
    };
    enum Teardown { kDetach, kUninit, kDestroy };
    // Each round makes its own window, as the three ways of ending leave different things behind.
    // After kUninit a window is attached again, so that also starts from a torn-down state.
    for (Teardown end : {kDetach, kUninit, kDestroy}) {
        SCOPED_TRACE(int(end));
        HWND w = ::CreateWindowExW(0, L"SkinorWideTest", L"", WS_POPUP, 10, 10, 200, 100, nullptr,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(::IsWindowUnicode(w));
        ASSERT_EQ(AttachSkinor(w, 0, 0x00202020), 1);
        ASSERT_EQ(AddImgToLayers(w, "", 0, 0, 20, 20, 0, 0, 0, 0, 0, 1, 1, 1.0f, nullptr), 0);
        ASSERT_EQ(ApplyChanges(w), 1);
        EXPECT_TRUE(::IsWindowUnicode(w)) << "attached";
        EXPECT_EQ(roundTrip(w, kText), kText) << "attached";
        EXPECT_EQ(::SendMessageW(w, WM_ERASEBKGND, 0, 0), 0) << "the skin answers, not DefWindowProc";
        // After DestroyWindow there is no window left to ask for its character set, so this round
        // checks only that the record is gone and skips the rest.
        if (end == kDestroy) {
            ::DestroyWindow(w);
            EXPECT_EQ(core::FindUI(w), nullptr);
            continue;
        }
        if (end == kDetach)
            ASSERT_EQ(DetachSkinor(w), 1);
        else
            ASSERT_EQ(UninitSkinor(), 1);
        EXPECT_TRUE(::IsWindowUnicode(w)) << "given back";
        // A second text, different from the first, so that text left over from the attached phase
        // cannot pass for a successful round trip.
        EXPECT_EQ(roundTrip(w, L"\x4E2D\x6587 \x0420\x0443\x0441"), L"\x4E2D\x6587 \x0420\x0443\x0441");
        ::DestroyWindow(w);
    }
    TestWindow narrow;
    ASSERT_FALSE(::IsWindowUnicode(narrow));
    ASSERT_EQ(AttachSkinor(narrow, 0, 0), 1);
    EXPECT_FALSE(::IsWindowUnicode(narrow));
    EXPECT_EQ(roundTrip(narrow, L"plain"), L"plain");
    ASSERT_EQ(DetachSkinor(narrow), 1);
    EXPECT_FALSE(::IsWindowUnicode(narrow));
}

// Detaching a must free a's objects and leave those of b; the teardown then has to free b's
// without a detach. The live count is followed downwards through these two steps to live0.
TEST_F(Lifecycle, DetachAndTeardownReleaseEveryObject) {
    TestWindow a, b;
    ASSERT_EQ(AttachSkinor(a, 0, 0), 1);
    ASSERT_EQ(AttachSkinor(b, 0, 0), 1);
    core::TCaptionColor colors[8]{};
    for (HWND h : {a.get(), b.get()}) {
        ASSERT_EQ(SetBGImage(h, "", 0, 0, 50, 50, 0, 1, 1.0f, nullptr), 1);
        ASSERT_EQ(AddImgToLayers(h, "", 0, 0, 20, 20, 0, 0, 0, 0, 1, 1, 1, 0.5f, nullptr), 0);
        ASSERT_EQ(SetImgText(h, 0, "Go", 0, 0, 20, 20, 1, 1, "Arial", 9.0f, 1, colors, 0), 1);
        ASSERT_EQ(ApplyChanges(h), 1);
    }
    EXPECT_GT(platform::LiveObjects(), live0);
    int withBoth = platform::LiveObjects();
    ASSERT_EQ(DetachSkinor(a), 1);
    EXPECT_LT(platform::LiveObjects(), withBoth);
    // Still above live0, because the second window keeps its own pictures, text and buffer.
    EXPECT_GT(platform::LiveObjects(), live0);
    ASSERT_EQ(UninitSkinor(), 1);
    EXPECT_EQ(platform::LiveObjects(), live0);
}

// A suite name of its own for the tests about back buffer and painting, on the same fixture.
class Composition : public Lifecycle {};

TEST_F(Composition, ApplyChangesNeedsABackBufferThenFillsOpaque) {
    TestWindow w(400, 300);
    ASSERT_EQ(AttachSkinor(w, 0, 0x0000FF00), 1);
    EXPECT_EQ(ApplyChanges(w), 0);
    // 0x00123456 is the ground PaintErase starts from here, a colour used nowhere in the skin, so
    // finding it again means that nothing was painted over it.
    ts::Capture before = ts::PaintErase(w, 400, 300, 0x00123456);
    EXPECT_EQ(before.At(5, 5), 0x00123456u) << "no buffer: nothing painted";
    // Windows sends WM_SIZE only when the size really changes, so the window goes one pixel wider
    // and then back to 400 x 300 to get a buffer of its first size.
    Resize(w, 401, 300);
    Resize(w, 400, 300);
    ASSERT_TRUE(render::CanvasOf(ts::UI(w)).BackBuffer);
    EXPECT_EQ(render::CanvasOf(ts::UI(w)).BufWidth, 400);
    EXPECT_EQ(render::CanvasOf(ts::UI(w)).BufHeight, 300);
    EXPECT_EQ(ApplyChanges(w), 1);
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 400; x += 7) ASSERT_EQ(ts::BufferPixel(w, x, y), 0xFF00FF00u) << x << "," << y;
    // The loops step by 7 and end at x = 399 but y = 294, so the far corner is checked separately.
    EXPECT_EQ(ts::BufferPixel(w, 399, 299), 0xFF00FF00u);
}

TEST_F(Composition, RebuiltBufferPaintsNothingUntilComposed) {
    TestWindow w(200, 100);
    ASSERT_EQ(AttachSkinor(w, 0, 0x000000FF), 1);
    Resize(w, 210, 100);  // rebuilds and composes
    ts::Capture red = ts::PaintErase(w, 210, 100, 0x00123456);
    // The top byte of a captured pixel is no colour, so it is masked off. COLORREF 0x000000FF is
    // red, which reads 0x00FF0000 here.
    EXPECT_EQ(red.At(20, 20) & 0xFFFFFF, 0x00FF0000u);
    EXPECT_EQ(red.At(209, 99) & 0xFFFFFF, 0x00FF0000u);
    // A background without a picture rebuilds the buffer and does not compose it.
    ASSERT_EQ(SetBGImage(w, "", 0, 0, 10, 10, 0, 1, 1.0f, nullptr), 1);
    ts::Capture clear = ts::PaintErase(w, 210, 100, 0x00123456);
    // The new buffer is still empty and lets the ground show through. The red of the earlier
    // composition must not survive in it.
    EXPECT_EQ(clear.At(20, 20), 0x00123456u);
    ASSERT_EQ(ApplyChanges(w), 1);
    EXPECT_EQ(ts::PaintErase(w, 210, 100, 0x00123456).At(20, 20) & 0xFFFFFF, 0x00FF0000u);
}

TEST_F(Composition, EraseBackgroundIsAnsweredWithoutTheOwnProcedure) {
    TestWindow w(100, 100);
    ASSERT_EQ(AttachSkinor(w, 0, 0), 1);
    // Cleared after attaching, so that the count below includes only the erase message PaintErase
    // causes.
    w.ClearLog();
    ts::Capture c = ts::PaintErase(w, 100, 100);
    (void)c;
    EXPECT_EQ(w.Count(WM_ERASEBKGND), 0);
}

TEST_F(Composition, SizeRebuildsAndComposesBeforeTheOwnProcedure) {
    TestWindow w(300, 200);
    ASSERT_EQ(AttachSkinor(w, 0, 0x00FF0000), 1);  // blue
    int seenWidth = -1;
    uint32_t seenPixel = 0;
    // The hook runs inside the window's own procedure, at the moment WM_SIZE gets there. What it
    // reads must therefore have been built before the skin passed the message on.
    ts::OwnProcHook() = [&](HWND h, UINT msg) {
        if (h != w.get() || msg != WM_SIZE) return;
        core::TSkinor* ui = core::FindUI(h);
        if (!ui) return;
        seenWidth = render::CanvasOf(*ui).BufWidth;
        // x = 320 lies beyond the old width of 300, so only a buffer already rebuilt to 350 and
        // composed can give blue there.
        seenPixel = ts::BufferPixel(h, 320, 10);
    };
    Resize(w, 350, 220);
    ts::OwnProcHook() = nullptr;
    EXPECT_EQ(seenWidth, 350);
    EXPECT_EQ(seenPixel, 0xFF0000FFu);
    EXPECT_EQ(render::CanvasOf(ts::UI(w)).BufHeight, 220);
}

// Calls every export with floating-point exceptions unmasked as a Delphi host
// leaves them, feeding the Single arguments NaN and infinities, and the sizes,
// crop offsets and file names absurd values.
TEST_F(Lifecycle, ExportsKeepTheHostsFloatingPointEnvironment) {
    TestWindow w(200, 150);
    const uint16_t hostCw = ts::kHostX87;
    const uint32_t hostMxcsr = kHostMxcsr;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    core::TCaptionColor colors[8]{};
    std::string pic = ts::WriteStrip("fpu.png", 8, 8, {0xFFFF0000, 0x80FF0000, 0xFF00FF00, 0xFF0000FF});
    int calls = 0;
    // Wraps one export call: enters the host's environment, runs the call, reads both control
    // words, and leaves before any EXPECT runs. Results of the call have to be carried out through
    // captured variables.
    auto host = [&](auto&& call) {
        ts::HostFpu fpu(hostCw, hostMxcsr);
        const uint16_t expectCw = fpu.X87();
        call();
        uint16_t cw = ts::GetX87ControlWord();
        uint32_t mx = ts::GetMxcsr();
        fpu.Leave();
        EXPECT_EQ(cw, expectCw) << "call " << calls;
        // Compares the mask bits with the constant as well, so the check does not rest on expectCw
        // alone.
        EXPECT_EQ(cw & 0x3F, hostCw & 0x3F) << "call " << calls;
        EXPECT_EQ(mx & 0xFFC0, hostMxcsr) << "call " << calls;
        // Counts the wrapped calls so that a failure message can name the one that went wrong,
        // starting at 0 with the attach.
        ++calls;
    };
    host([&] { AttachSkinor(w, 1, 0); });
    // 0.0f is an ordinary number but joins the list because the same value is also passed as the
    // font size to SetImgText.
    for (float a : {nan, inf, -inf, 0.0f}) {
        host([&] { SetBGImage(w, pic.c_str(), 0, 0, 0, 0, 1, 1, a, nullptr); });
        host([&] { AddImgToLayers(w, pic.c_str(), 0, 0, 0, -5, 0, 0, 0, 1, 1, 1, 1, a, nullptr); });
        host([&] { AddImgToLayers(w, "", 3, 3, 0, 0, 0, 0, 7, 1, 0, 1, 1, a, nullptr); });
        // Keeps the index of a layer that has a picture, so the alpha and text calls that follow
        // reach a real element. -1 would mean the background.
        int32_t drawn = -1;
        host([&] { drawn = AddImgToLayers(w, pic.c_str(), 5, 5, 0, 0, 0, 0, 0, 0, 0, 1, 1, a, nullptr); });
        host([&] { AddImgToLayers(w, pic.c_str(), 9, 9, 37, 91, 0, 0, 3, 1, 1, 1, 1, a, nullptr); });
        host([&] { SetImgAlpha(w, drawn, 0.5f); });
        host([&] { SetImgAlpha(w, drawn, a); });
        host([&] { SetImgText(w, drawn, "Txt", 0, 0, 8, 8, 1, 1, "Arial", a, 0, colors, 0); });
        host([&] { ApplyChanges(w); });
        host([&] { SetImgAlpha(w, 0, a); });
        host([&] { SetImgAlpha(w, -1, a); });
        host([&] { SetImgText(w, 0, "Txt", 0, 0, 0, 0, 1, 1, "Arial", a, 0, colors, 0); });
        host([&] { SetImgText(w, -1, "Txt", 0, 0, 5, 5, 1, 1, "Arial", a, 0, colors, 1); });
    }
    // Sizes no bitmap can have, a crop window at the ends of the Integer range
    // and files that give no picture, in every size mode.
    struct Absurd {
        std::string file;
        int32_t width, height, srcLeft, srcTop;
        // Rows that leave the last value out get true; only the three files without a usable
        // picture set it to false.
        bool loads = true;  // a file that gives no picture: SetBGImage fails
    };
    // The 20 x 20 row starts its crop at INT_MAX and INT_MIN, where left + width no longer fits in
    // 32 bits. The last row's file name of over 300 characters is longer than MAX_PATH.
    const Absurd absurd[] = {
        {pic, 100000, 100000, 0, 0},
        {pic, INT_MAX, INT_MAX, 0, 0},
        {pic, INT_MAX, 1, 0, 0},
        {pic, 20, 20, INT_MAX, INT_MIN},
        {ts::WriteBytes("fpu-not-a-picture.png", "no picture in here\r\n"), 50, 40, 0, 0, false},
        {ts::TempPath("fpu-missing.png"), 50, 40, 0, 0, false},
        {ts::TempDir() + "\\" + std::string(300, 'x') + ".png", 50, 40, 0, 0, false},
    };
    for (const Absurd& a : absurd) {
        for (uint8_t mode : {core::smNatural, core::smStretch, core::smCrop}) {
            // The path is cut to 80 characters to keep the trace readable for the row with the
            // very long name.
            SCOPED_TRACE(::testing::Message() << a.file.substr(0, 80) << " " << a.width << " x "
                                              << a.height << " from " << a.srcLeft << ", "
                                              << a.srcTop << " mode " << int(mode));
            const char* file = a.file.c_str();
            // Read before the call: a new layer goes to the end of the list, so its index is the
            // old count, whether or not its file gives a picture.
            const int32_t next = int32_t(ts::UI(w).Layers.size());
            uint8_t bg = 0, bounds = 0, text = 0, applied = 0;
            int32_t i = -1;
            host([&] { bg = SetBGImage(w, file, 0, 0, a.width, a.height, mode, 1, 1.0f, nullptr); });
            host([&] {
                i = AddImgToLayers(w, file, 2, 2, a.width, a.height, a.srcLeft, a.srcTop, 3, mode,
                                   core::ikCheckBox, 1, 1, 0.5f, nullptr);
            });
            host([&] {
                // Source top and left are passed in swapped order, so the INT_MAX and INT_MIN row
                // tries both ends of the range on both axes.
                bounds = SetImgBounds(w, i, 1, 1, a.width, a.height, a.srcTop, a.srcLeft, 0, mode,
                                      core::ikButton);
            });
            host([&] {
                text = SetImgText(w, i, "Txt", 0, 0, a.width, a.height, 1, 1, "Arial", 9.0f, 0,
                                  colors, 0);
            });
            host([&] { applied = ApplyChanges(w); });
            host([&] { ts::PaintErase(w, 200, 150); });
            // The two calls treat a bad file differently: SetBGImage fails, while AddImgToLayers
            // still adds a layer, which can then be given bounds and text like any other.
            EXPECT_EQ(bg, a.loads ? 1 : 0);
            EXPECT_EQ(i, next) << "the layer is still appended";
            EXPECT_EQ(bounds, 1);
            EXPECT_EQ(text, 1);
            EXPECT_EQ(applied, 1);
        }
    }
    host([&] { SetImgBounds(w, 0, 0, 0, 0, 0, 0, 0, 5, 1, 1); });
    host([&] { SetImgVisible(w, 0, 1); });
    host([&] { SetImgChecked(w, 0, 1); });
    host([&] { GetImgChecked(w, 0); });
    host([&] { SetImgEnabled(w, 0, 0); });
    host([&] { SetImgPosition(w, 0, 5, 5); });
    host([&] { SetImgEvents(w, 0, nullptr); });
    host([&] { SetSkinorEvents(w, nullptr); });
    host([&] { ApplyChanges(w); });
    host([&] { ts::PaintErase(w, 200, 150); });
    host([&] { ts::SendPointer(w, WM_MOUSEMOVE, 4, 4); });
    host([&] { Resize(w, 190, 150); });
    // Detach and teardown come last because the calls above need the window's record; without it
    // they would return their failure values early.
    host([&] { DetachSkinor(w); });
    host([&] { UninitSkinor(); });
}

// Once DetachSkinor has put the window's own procedure back, its style
// changes, resize and showing reach that procedure synchronously: host code,
// which runs with the host's control word, not the export's masked one.
TEST_F(Lifecycle, DetachRunsTheOwnProcedureWithTheHostsControlWord) {
    // Created with a caption that is removed after attaching, and later enlarged from 200 x 150 to
    // 300 x 200, so that the detach has both a style and a size to put back.
    TestWindow w(200, 150, true, 100, 100, WS_POPUP | WS_CAPTION);
    ASSERT_EQ(AttachSkinor(w, 0, 0), 1);
    ::SetWindowLongA(w, GWL_STYLE, ::GetWindowLongA(w, GWL_STYLE) & ~WS_CAPTION);
    ASSERT_TRUE(::IsWindowVisible(w));
    ::SetWindowPos(w, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Keeps one word per message number. If a message comes more than once, the last reading
    // stands.
    std::map<UINT, uint16_t> seen;  // message -> x87 control word its handler saw
    ts::OwnProcHook() = [&](HWND h, UINT msg) {
        if (h == w.get()) seen[msg] = ts::GetX87ControlWord();
    };
    // The host's words are in force only around DetachSkinor, so the readings in the hook belong
    // to that call, and its result is kept in a local until Leave.
    ts::HostFpu host;
    const uint16_t hostCw = host.X87();
    uint8_t detached = DetachSkinor(w);
    const uint16_t after = ts::GetX87ControlWord();
    host.Leave();
    ts::OwnProcHook() = nullptr;
    ASSERT_EQ(detached, 1);
    EXPECT_EQ(after, hostCw);
    EXPECT_TRUE(::IsWindowVisible(w));
    // One message for each thing the detach does to the window: the restored style, the change of
    // position data, the new size and the renewed showing.
    for (UINT msg : {UINT(WM_STYLECHANGED), UINT(WM_WINDOWPOSCHANGED), UINT(WM_SIZE), UINT(WM_SHOWWINDOW)}) {
        // Checked first because seen[msg] would insert a zero for a message that never came, and
        // the comparison would then report a wrong control word instead of a missing message.
        ASSERT_TRUE(seen.count(msg)) << "message 0x" << std::hex << msg << " reached the own procedure";
        EXPECT_EQ(seen[msg], hostCw) << "message 0x" << std::hex << msg;
    }
}

}  // namespace

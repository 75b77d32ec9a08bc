// Failures an author can see: results that tell a failure, and one
// "Skinor: " debug-output line for each refused call and absorbed failure.
#include <windows.h>

#include <array>
#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/boundary.h"
#include "api/exports.h"
#include "core/registry.h"
#include "support/debug_output.h"
#include "support/harness.h"

namespace {

using ts::TestWindow;

using Colors = std::array<core::TCaptionColor, 8>;
// The callee gets c.data(), a bare pointer, so the size of eight is known here alone. Equal
// entries make the caption's colour the same whichever entry is used.
Colors White() {
    Colors c;
    c.fill(core::TCaptionColor{0x00FFFFFF, 255, {}});
    return c;
}

// Upper-case digits without leading zeros, as the expected lines spell a handle: 0x3039 gives
// "0x3039". Window handles carry 32 significant bits, so the cast to unsigned loses nothing, and
// the longest text takes 11 of the 16 bytes. The result holds no special characters and goes into
// a regular expression unquoted.
std::string Hex(HWND w) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%X", unsigned(uintptr_t(w)));
    return s;
}

// Regular-expression text for a literal.
std::string Quote(const std::string& s) {
    // In the replacement, $& stands for the matched character and the backslash before it is
    // literal, so a\b.png becomes a\\b\.png. Without this the backslashes and dots of a Windows
    // path would be read as regular-expression syntax.
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(s, special, R"(\$&)");
}

// Gives each test an attached 300 x 200 window, two picture files and a capture of the debug
// output. The capture is a member, so it exists before SetUp runs; a test that counts lines from a
// certain step on calls out.Clear() there.
class Diagnostics : public ts::AttachedWindowTest {
protected:
    Diagnostics() : AttachedWindowTest(300, 200) {}
    void SetUp() override {
        // A fatal failure inside the base SetUp returns from that function alone; the macro makes
        // this one return too.
        ASSERT_NO_FATAL_FAILURE(AttachedWindowTest::SetUp());
        // One colour throughout, so any point inside the picture serves as a sample.
        bgPic = ts::WritePng("diag-bg.png", 60, 50, [](int, int) { return 0xFF3070B0u; });
        // Four colours, one for each of the four frames an ikButton picture is divided into.
        strip = ts::WriteStrip("diag-btn.png", 40, 10, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080});
    }
    // Returns the new layer's index. The empty file name asks for a layer without a picture, which
    // is no failure and writes no line; the size has to be given because there is no picture to
    // take it from.
    int Blank(int width = 120, int height = 40) {
        return AddImgToLayers(*w, "", 0, 0, width, height, 0, 0, 0, core::smNatural, core::ikImage,
                              1, 1, 1.0f, nullptr);
    }
    // The default rectangle equals Blank()'s default size, so a caption placed with the defaults
    // lies inside such a layer. The colours are a local array: the pointer handed over is good for
    // the length of the call.
    uint8_t Text(int index, const char* text, const char* face, int left = 0, int top = 0,
                 int width = 120, int height = 40, bool gdi = false) {
        Colors c = White();
        return SetImgText(*w, index, text, left, top, width, height, 1, 1, face, 12.0f, 0, c.data(),
                          gdi ? 1 : 0);
    }
    std::string bgPic, strip;
    ts::DebugOutput out;
};

// One case per kind of diagnostic: the call gets its failure value (or, where
// the library absorbs the failure, its usual result) and writes exactly one
// line, naming the export.
TEST_F(Diagnostics, EachFailureWritesOneLine) {
    // TempPath gives a name and nothing is written there, while the next file exists with content
    // that does not decode: two different reasons in the expected lines.
    const std::string missing = ts::TempPath("diag-missing.png");
    const std::string notPicture = ts::WriteBytes("diag-text.png", "not a picture\r\n");
    const std::string tall = ts::WritePng("diag-57.png", 40, 57, [](int, int) { return 0xFF00FF00u; });
    const std::string wnd = Hex(*w);
    // The expected lines of two cases spell this value out, so a change here has to be made there
    // too.
    HWND stranger = reinterpret_cast<HWND>(0x3039);
    // The call is stored, not made, so that it runs in the loop after the capture is cleared.
    // Since line is a regular expression, literal parentheses and plus signs need a backslash and
    // paths go through Quote.
    struct Case {
        const char* kind;
        std::function<int()> call;
        int result;
        std::string line;  // a regular expression for the whole line
    };
    int layer = Blank();
    // The order matters, because the cases share one window. The index cases expect "0 to 0", so
    // they must run while Blank()'s layer 0 is the sole layer. "not a picture" then returns 1 and
    // "strip height" returns 2: these are indices of new layers, not success flags. In the
    // malformed text the mark's three bytes are not counted: x is byte 0 and C0 is byte 1.
    const Case cases[] = {
        {"unknown window", [&] { return SetImgVisible(stranger, -1, 1); }, 0,
         "Skinor: SetImgVisible: window 0x3039 is not attached"},
        {"unknown index", [&] { return SetImgChecked(*w, 5, 1); }, 0,
         "Skinor: SetImgChecked: index 5 names no element of window " + wnd + " \\(it has -1 and 0 to 0\\)"},
        {"the background is no layer", [&] { return SetImgPosition(*w, -1, 0, 0); }, 0,
         "Skinor: SetImgPosition: index -1 names no layer of window " + wnd + " \\(it has layers 0 to 0\\)"},
        {"no window", [&] { return AttachSkinor(stranger, 0, 0); }, 0,
         "Skinor: AttachSkinor: 0x3039 names no window"},
        {"missing picture", [&] { return SetBGImage(*w, missing.c_str(), 0, 0, 0, 0, 0, 1, 1.0f, nullptr); }, 0,
         "Skinor: SetBGImage: picture \"" + Quote(missing) +
             "\" did not load: no such file \\(GDI\\+ status \\d+, \\w+\\); the call fails, the background is unchanged"},
        {"a folder", [&] { return SetBGImage(*w, ts::TempDir().c_str(), 0, 0, 0, 0, 0, 1, 1.0f, nullptr); }, 0,
         "Skinor: SetBGImage: picture \"" + Quote(ts::TempDir()) + "\" did not load: a folder \\(GDI\\+ status \\d+, \\w+\\).*"},
        {"not a picture",
         [&] { return AddImgToLayers(*w, notPicture.c_str(), 0, 0, 9, 9, 0, 0, 0, 0, 0, 1, 1, 1.0f, nullptr); }, 1,
         "Skinor: AddImgToLayers: picture \"" + Quote(notPicture) +
             "\" did not load: not a picture GDI\\+ decodes \\(GDI\\+ status \\d+, \\w+\\); the layer is made "
             "without a picture"},
        {"font fallback", [&] { return Text(layer, "Caption", "Skinor No Such Family"); }, 1,
         "Skinor: SetImgText: font family \"Skinor No Such Family\" is not installed; "
         "the caption is drawn in \"[^\"]+\" instead"},
        {"strip height",
         [&] { return AddImgToLayers(*w, tall.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, core::ikButton, 1, 1, 1.0f, nullptr); }, 2,
         "Skinor: AddImgToLayers: picture \"" + Quote(tall) +
             "\" is 57 pixels high, not a whole number of 4 frames \\(each frame 14.25 pixels high\\)"},
        {"caption outside", [&] { return Text(layer, "Far", "Liberation Sans", 200, 0, 50, 20); }, 1,
         "Skinor: SetImgText: caption rectangle \\(200, 0, 50 x 20\\) lies wholly outside element 0 "
         "\\(120 x 40\\); the caption does not show"},
        {"malformed UTF-8", [&] { return Text(layer, "\xEF\xBB\xBFx\xC0\xAF", "Liberation Sans"); }, 0,
         "Skinor: SetImgText: Text is malformed UTF-8 \\(byte 1 after the mark\\); the call is refused"},
        {"malformed UTF-8 in a path",
         [&] { return SetBGImage(*w, "\xEF\xBB\xBF\xFF", 0, 0, 0, 0, 0, 1, 1.0f, nullptr); }, 0,
         "Skinor: SetBGImage: FileName is malformed UTF-8 \\(byte 0 after the mark\\); the call is refused"},
        {"nil colours",
         [&] { return SetImgText(*w, layer, "x", 0, 0, 9, 9, 1, 1, "Liberation Sans", 9.0f, 0, nullptr, 0); }, 0,
         "Skinor: SetImgText: Colors is nil; the call is refused"},
        {"nothing to compose", [&] {
             // A window of its own, since the shared one already has a layer and so has something
             // to compose.
             TestWindow other(50, 50);
             AttachSkinor(other, 0, 0);
             // The loop cleared the capture before this call began; clearing again leaves out
             // whatever attaching wrote.
             out.Clear();
             int r = ApplyChanges(other);
             // Detach while the window still exists. The lines are counted after this returns, so
             // detaching must not write one either.
             DetachSkinor(other);
             return r;
         }, 0, "Skinor: ApplyChanges: nothing to compose yet: the window has no background picture and no layer"},
        {"exception at the boundary",
         [] { return api::Guarded<int>("SetImgAlpha", 0, []() -> int { throw std::runtime_error("boom"); }); }, 0,
         "Skinor: SetImgAlpha: exception caught \\(boom\\); the call fails"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        out.Clear();
        EXPECT_EQ(c.call(), c.result);
        // Fatal, because the next check reads Lines()[0], which an empty capture does not have.
        ASSERT_EQ(out.Lines().size(), 1u) << out.Text();
        // regex_match has to cover the whole line, so extra text at the end fails unless the
        // pattern allows it, as the folder case does with .*
        EXPECT_TRUE(std::regex_match(out.Lines()[0], std::regex(c.line)))
            << out.Lines()[0] << "\n  expected /" << c.line << "/";
    }
}

// The window procedure absorbs an exception (here from a click callback) and
// says so; the message goes on to the window's own procedure.
void __stdcall ThrowingClick(HWND, int32_t) { throw std::runtime_error("from a callback"); }

TEST_F(Diagnostics, TheWindowProcedureReportsAnAbsorbedException) {
    ASSERT_EQ(SetBGImage(*w, bgPic.c_str(), 0, 0, 0, 0, 0, 1, 1.0f, nullptr), 1);
    int b = AddImgToLayers(*w, strip.c_str(), 10, 10, 0, 0, 0, 0, 0, 0, core::ikButton, 1, 1, 1.0f, nullptr);
    ASSERT_EQ(SetImgEvents(*w, b, &ThrowingClick), 1);
    ASSERT_EQ(ApplyChanges(*w), 1);
    out.Clear();
    // The button's corner is at (10, 10), so (20, 15) is its point (10, 5), inside the 40 x 10
    // frame.
    ts::SendPointer(*w, WM_MOUSEMOVE, 20, 15);
    ts::SendPointer(*w, WM_LBUTTONDOWN, 20, 15);
    ts::SendPointer(*w, WM_LBUTTONUP, 20, 15);
    // Three messages but one line: the callback throws on the button's release, and 0x0202 below
    // is WM_LBUTTONUP.
    ASSERT_EQ(out.Lines().size(), 1u) << out.Text();
    EXPECT_EQ(out.Lines()[0],
              "Skinor: window procedure: exception caught (from a callback); message 0x0202 is "
              "passed on");
    // The window's own procedure still received the message whose handling threw.
    EXPECT_GT(w->Count(WM_LBUTTONUP), 0);
    // Taken off so that nothing during teardown can reach the throwing callback.
    ASSERT_EQ(SetImgEvents(*w, b, nullptr), 1);
}

// A skin built, shown, used and torn down without a mistake writes nothing.
TEST_F(Diagnostics, ACleanRunWritesNothing) {
    out.Clear();
    ASSERT_EQ(SetBGImage(*w, bgPic.c_str(), 0, 0, 0, 0, 0, 1, 1.0f, nullptr), 1);
    int b = AddImgToLayers(*w, strip.c_str(), 10, 10, 0, 0, 0, 0, 0, 0, core::ikButton, 1, 1, 1.0f, nullptr);
    int label = Blank(200, 30);
    ASSERT_EQ(Text(b, "OK", "Liberation Sans", 0, 0, 40, 10), 1);
    // Both the text and the font name start with the UTF-8 mark, which must be accepted without a
    // line.
    ASSERT_EQ(Text(label, "\xEF\xBB\xBF\xD0\xA3\xD1\x81\xD1\x82", "\xEF\xBB\xBFLiberation Sans"), 1);
    ASSERT_EQ(Text(-1, "", "Liberation Sans"), 1);
    ASSERT_EQ(SetImgChecked(*w, b, 1), 1);
    ASSERT_EQ(SetImgEnabled(*w, b, 0), 1);
    ASSERT_EQ(SetImgEnabled(*w, b, 1), 1);
    ASSERT_EQ(SetImgAlpha(*w, label, 0.5f), 1);
    ASSERT_EQ(SetImgPosition(*w, label, 5, 100), 1);
    ASSERT_EQ(SetImgBounds(*w, b, 10, 10, 0, 0, 0, 0, 0, 0, core::ikButton), 1);
    ASSERT_EQ(SetImgVisible(*w, label, 1), 1);
    // The check mark outlives disabling, enabling and new bounds.
    EXPECT_EQ(GetImgChecked(*w, b), 1);
    // An empty name removes the picture and succeeds, unlike a name that does not load.
    ASSERT_EQ(SetBGImage(*w, "", 0, 0, 0, 0, 0, 1, 1.0f, nullptr), 1);
    ASSERT_EQ(SetBGImage(*w, bgPic.c_str(), 0, 0, 0, 0, 0, 1, 1.0f, nullptr), 1);
    ASSERT_EQ(ApplyChanges(*w), 1);
    ts::SendPointer(*w, WM_MOUSEMOVE, 20, 15);
    ts::SendPointer(*w, WM_LBUTTONDOWN, 20, 15);
    ts::SendPointer(*w, WM_LBUTTONUP, 20, 15);
    // Outside both the button and the label, which now spans x 5 to 205 and y 100 to 130, so the
    // pointer's leaving is covered too.
    ts::SendPointer(*w, WM_MOUSEMOVE, 250, 150);
    ts::PaintErase(*w, 300, 200);
    // Detached here and not left to teardown, so that a line written while detaching would be
    // counted.
    ASSERT_EQ(DetachSkinor(*w), 1);
    EXPECT_TRUE(out.Lines().empty()) << out.Text();
}

// A picture that does not load no longer passes for a background: the call
// fails and the background is the one it was.
TEST_F(Diagnostics, SetBGImageKeepsTheBackgroundWhenThePictureDoesNotLoad) {
    ASSERT_EQ(SetBGImage(*w, bgPic.c_str(), 4, 5, 0, 0, core::smNatural, 1, 1.0f, nullptr), 1);
    ASSERT_EQ(ApplyChanges(*w), 1);
    // The picture covers x 4 to 64 and y 5 to 55, so (30, 30) shows the background.
    const uint32_t before = ts::BufferPixel(*w, 30, 30);
    const std::string notPicture = ts::WriteBytes("diag-bg-text.png", "GIF89a but not really");
    for (const std::string& file : {ts::TempPath("diag-nothing.png"), ts::TempDir(), notPicture}) {
        SCOPED_TRACE(file);
        // Empties the update region first, so that anything found in it below was invalidated by
        // the failing call.
        ts::ValidateAll(*w);
        // Position, size, mode, visibility and alpha all differ from the first call, so a setting
        // stored before the load failed would show up in the checks below.
        EXPECT_EQ(SetBGImage(*w, file.c_str(), 0, 0, 10, 10, core::smStretch, 0, 0.25f, nullptr), 0);
        const core::TGPImgRec& bg = ts::UI(*w).Background;
        EXPECT_EQ(bg.Left, 4);
        // The first call passed zero for width and height, so 60 x 50 is the picture's own size.
        EXPECT_EQ(bg.Width, 60);
        EXPECT_EQ(bg.Height, 50);
        EXPECT_EQ(bg.SizeMode, core::smNatural);
        EXPECT_TRUE(bg.Visible);
        EXPECT_ARGB(ts::FramePixel(*w, -1, 30, 30), 0xFF3070B0u, 0);
        RECT none = ts::UpdateRect(*w);
        EXPECT_TRUE(::IsRectEmpty(&none)) << "nothing to repaint";
        // Composes again, so the pixel compared next comes from the kept background and not from
        // the old buffer.
        ASSERT_EQ(ApplyChanges(*w), 1);
        EXPECT_EQ(ts::BufferPixel(*w, 30, 30), before);
    }
}

// A layer whose picture does not load is still made (its index is no -1,
// which would name the background): a transparent frame of the settled size.
TEST_F(Diagnostics, AddImgToLayersStillMakesTheLayer) {
    const std::string missing = ts::TempPath("diag-layer-missing.png");
    EXPECT_EQ(AddImgToLayers(*w, missing.c_str(), 0, 0, 30, 20, 0, 0, 0, core::smStretch, core::ikButton,
                             1, 1, 1.0f, nullptr),
              0);
    EXPECT_EQ(core::Layer(ts::UI(*w), 0)->Width, 30);
    // The middle of the 30 x 20 frame; zero means alpha 0 as well as no colour.
    EXPECT_EQ(ts::FramePixel(*w, 0, 15, 10), 0u);
    // Nothing was cleared in this test, so the count also shows that SetUp wrote no line.
    EXPECT_EQ(out.Lines().size(), 1u) << out.Text();
}

}  // namespace

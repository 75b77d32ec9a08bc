// String arguments in any language: the UTF-8 mark, the ANSI default, and
// what reaches the screen and the file system through them.
#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "api/exports.h"
#include "core/registry.h"
#include "core/script_string.h"
#include "platform/win32.h"
#include "render/frame.h"
#include "support/harness.h"

namespace {

const std::string kMark = "\xEF\xBB\xBF";

// UTF-16 to UTF-8 bytes, the way the include's SkinorUtf8 makes them.
std::string Utf8(const std::wstring& w) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}
std::string Marked(const std::wstring& w) { return kMark + Utf8(w); }

// What a script gets today from an Inno String passed as AnsiString: the ANSI
// code page's best fit, '?' for what it lacks.
std::string Ansi(const std::wstring& w) {
    int n = ::WideCharToMultiByte(CP_ACP, 0, w.c_str(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, w.c_str(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

TEST(ScriptString, ReadsMarkedUtf8AndEverythingElseAsAnsi) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::wstring> expected;  // nullopt: malformed
        size_t badAt = 0;                      // offset after the mark
    };
    // ANSI bytes that only look like UTF-8 ("Ã©tÃ©" in Windows-1252) stay
    // ANSI, whatever the code page makes of them.
    const std::string lookalike = "\xC3\xA9t\xC3\xA9";
    const Case cases[] = {
        {"plain ASCII", "Next >", L"Next >"},
        {"ANSI that looks like UTF-8", lookalike, platform::AnsiToWide(lookalike.c_str())},
        {"the mark not at the start", "a" + kMark, platform::AnsiToWide(("a" + kMark).c_str())},
        {"the mark alone", kMark, L""},
        {"empty", "", L""},
        {"Cyrillic", Marked(L"Установка"), L"Установка"},
        {"Greek", Marked(L"Εγκατάσταση"), L"Εγκατάσταση"},
        {"CJK", Marked(L"安装程序"), L"安装程序"},
        {"outside the BMP", kMark + "a\xF0\x9F\x98\x80", std::wstring(L"a\xD83D\xDE00")},
        {"highest code point", kMark + "\xF4\x8F\xBF\xBF", std::wstring(L"\xDBFF\xDFFF")},
        {"a continuation byte first", kMark + "ab\x80", std::nullopt, 2},
        {"cut off at the end", kMark + "ab\xD0", std::nullopt, 2},
        {"three bytes cut off", kMark + "\xE5\xAE", std::nullopt, 0},
        {"lead before ASCII", kMark + "\xC3" "A", std::nullopt, 0},
        {"overlong slash", kMark + "x\xC0\xAF", std::nullopt, 1},
        {"overlong in three bytes", kMark + "\xE0\x80\xAF", std::nullopt, 0},
        {"a surrogate", kMark + "\xED\xA0\x80", std::nullopt, 0},
        {"above U+10FFFF", kMark + "\xF4\x90\x80\x80", std::nullopt, 0},
        {"byte FF", kMark + "ok\xFF", std::nullopt, 2},
        {"ANSI byte after the mark", kMark + "caf\xE9", std::nullopt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t badAt = 12345;
        std::optional<std::wstring> got = core::ScriptString(c.bytes.c_str(), &badAt);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected);
        } else {
            EXPECT_EQ(badAt, c.badAt);
        }
    }
    EXPECT_EQ(core::ScriptString(nullptr), std::wstring());
    // Under Windows-1252 the look-alike is five characters, never "été".
    EXPECT_NE(*core::ScriptString(lookalike.c_str()), L"été");
}

TEST(ScriptString, EndsAtTheFirstNul) {
    // Bytes after a NUL are not the argument's, not even malformed ones.
    const char marked[] = "\xEF\xBB\xBF\xD0\x96x\0\xFF\xFE";
    EXPECT_EQ(core::ScriptString(marked), L"Жx");
    const char ansi[] = "ab\0cd";
    EXPECT_EQ(core::ScriptString(ansi), L"ab");
    const char markOnly[] = "\xEF\xBB\xBF\0\x80";
    EXPECT_EQ(core::ScriptString(markOnly), L"");
    // A mark cut by a NUL is no mark: ANSI.
    const char cutMark[] = "\xEF\xBB\0\xBF";
    EXPECT_EQ(core::ScriptString(cutMark), platform::AnsiToWide("\xEF\xBB"));
}

constexpr const wchar_t* kFace = L"Liberation Sans";  // fonts-liberation2 covers Cyrillic and Greek
constexpr const wchar_t* kCjkFace = L"WenQuanYi Micro Hei";  // fonts-wqy-microhei

using Colors = std::array<core::TCaptionColor, 8>;
Colors White() {
    Colors c;
    c.fill(core::TCaptionColor{0x00FFFFFF, 255, {}});
    return c;
}

class Utf8Strings : public ts::AttachedWindowTest {
protected:
    Utf8Strings() : AttachedWindowTest(300, 200) {}
    int Blank(int width = 220, int height = 40) {
        return AddImgToLayers(*w, "", 0, 0, width, height, 0, 0, 0, core::smNatural, core::ikImage,
                              1, 1, 1.0f, nullptr);
    }
    uint8_t Caption(int index, const std::string& text, const std::string& face, bool gdiText) {
        Colors colors = White();
        return SetImgText(*w, index, text.c_str(), 0, 0, 220, 40, 1, 1, face.c_str(), 14.0f, 0,
                          colors.data(), gdiText ? 1 : 0);
    }
    std::vector<uint32_t> Frame(int index) {
        const core::TGPImgRec& e = *core::Element(ts::UI(*w), index);
        std::vector<uint32_t> px;
        for (int y = 0; y < e.Height; ++y)
            for (int x = 0; x < e.Width; ++x) px.push_back(ts::FramePixel(*w, index, x, y));
        return px;
    }
    static int Inked(const std::vector<uint32_t>& px) {
        int n = 0;
        for (uint32_t p : px) n += p != 0;
        return n;
    }
};

// A caption given as UTF-8 (text and face name) draws exactly what the same
// text draws when the record holds it as UTF-16 from the start, and not what
// the ANSI code page makes of it.
TEST_F(Utf8Strings, CaptionsDrawTheTextTheScriptMeant) {
    struct Case {
        const wchar_t* text;
        const wchar_t* face;
    };
    const Case cases[] = {{L"Установка", kFace}, {L"Εγκατάσταση", kFace}, {L"安装程序", kCjkFace}};
    for (const Case& c : cases) {
        for (bool gdiText : {false, true}) {
            SCOPED_TRACE(testing::Message() << Utf8(c.text) << (gdiText ? " GDI" : " GDI+"));
            int fromUtf8 = Blank(), fromWide = Blank(), fromAnsi = Blank();
            ASSERT_EQ(Caption(fromUtf8, Marked(c.text), Marked(c.face), gdiText), 1);
            ASSERT_EQ(Caption(fromAnsi, Ansi(c.text), Utf8(c.face), gdiText), 1);
            // The reference: the wide string put straight into the record.
            ASSERT_EQ(Caption(fromWide, "x", Utf8(c.face), gdiText), 1);
            core::Edit(ts::UI(*w), fromWide, core::kLook)->Text = c.text;
            render::RenderLayer(ts::UI(*w), fromWide);

            EXPECT_EQ(core::Element(ts::UI(*w), fromUtf8)->Text, c.text);
            std::vector<uint32_t> utf8 = Frame(fromUtf8), wide = Frame(fromWide);
            EXPECT_GT(Inked(wide), 60) << "the reference drew no text";
            EXPECT_TRUE(utf8 == wide) << "UTF-8 and UTF-16 captions differ";
            EXPECT_FALSE(Frame(fromAnsi) == wide) << "the ANSI fallback drew the same text";
        }
    }
}

TEST_F(Utf8Strings, CjkFaceIsInstalled) {
    // The caption test above means nothing for CJK without a font that has the
    // glyphs; scripts/setup.sh installs fonts-wqy-microhei.
    int i = Blank();
    ASSERT_EQ(Caption(i, "x", Marked(kCjkFace), false), 1);
    LOGFONTW lf{};
    ASSERT_EQ(::GetObjectW(core::Element(ts::UI(*w), i)->GdiFont.get(), sizeof lf, &lf), int(sizeof lf));
    EXPECT_STREQ(lf.lfFaceName, kCjkFace);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, core::Element(ts::UI(*w), i)->GdiFont.get());
    wchar_t face[LF_FACESIZE] = {};
    ::GetTextFaceW(dc, LF_FACESIZE, face);
    WORD glyphs[2] = {};
    ::GetGlyphIndicesW(dc, L"安装", 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    EXPECT_STREQ(face, kCjkFace) << "fonts-wqy-microhei is not installed";
    EXPECT_NE(glyphs[0], 0xFFFF);
    EXPECT_NE(glyphs[1], 0xFFFF);
}

// Pictures under a folder whose name no ANSI code page holds entirely, as a
// user profile (and Setup's {tmp} in it) may be named.
class ForeignFolder : public Utf8Strings {
protected:
    void SetUp() override {
        Utf8Strings::SetUp();
        folder = platform::AnsiToWide(ts::TempDir().c_str()) + L"\\Установка-安装-Εγκατάσταση";
        ::CreateDirectoryW(folder.c_str(), nullptr);
    }
    // A picture written by the harness, moved under the folder.
    std::wstring Put(const std::string& written, const wchar_t* name) {
        std::wstring to = folder + L"\\" + name;
        ::DeleteFileW(to.c_str());
        EXPECT_TRUE(::MoveFileW(platform::AnsiToWide(written.c_str()).c_str(), to.c_str()));
        return to;
    }
    std::wstring folder;
};

TEST_F(ForeignFolder, PicturesLoadThroughUtf8Paths) {
    std::wstring bg = Put(ts::WritePng("fg-bg.png", 90, 70, [](int, int) { return 0xFF2060A0u; }),
                          L"фон.png");
    std::wstring strip = Put(ts::WriteStrip("fg-btn.png", 40, 10,
                                            {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080}),
                             L"κουμπί.png");
    ASSERT_EQ(SetBGImage(*w, Marked(bg).c_str(), 0, 0, 1, 1, core::smNatural, 1, 1.0f, nullptr), 1);
    const core::TGPImgRec& b = ts::UI(*w).Background;
    EXPECT_EQ(b.Width, 90);
    EXPECT_EQ(b.Height, 70);
    EXPECT_ARGB(ts::FramePixel(*w, -1, 45, 35), 0xFF2060A0u, 0);

    int i = AddImgToLayers(*w, Marked(strip).c_str(), 5, 5, 0, 0, 0, 0, 0, core::smNatural,
                           core::ikButton, 1, 1, 1.0f, nullptr);
    ASSERT_EQ(i, 0);
    EXPECT_EQ(core::Layer(ts::UI(*w), i)->Width, 40);
    EXPECT_EQ(core::Layer(ts::UI(*w), i)->Height, 10);
    EXPECT_ARGB(ts::FramePixel(*w, i, 20, 5), 0xFFFF0000u, 0);

    // The same path through the ANSI code page names no file.
    int lost = AddImgToLayers(*w, Ansi(strip).c_str(), 5, 5, 0, 0, 0, 0, 0, core::smNatural,
                              core::ikButton, 1, 1, 1.0f, nullptr);
    ASSERT_EQ(lost, 1);
    EXPECT_EQ(core::Layer(ts::UI(*w), lost)->Width, 0);
}

// Malformed UTF-8 after the mark refuses the call and changes nothing.
TEST_F(Utf8Strings, MalformedUtf8GetsTheFailureValue) {
    const std::string pic = ts::WritePng("mal-bg.png", 30, 20, [](int, int) { return 0xFF00FF00u; });
    ASSERT_EQ(SetBGImage(*w, pic.c_str(), 0, 0, 1, 1, core::smNatural, 1, 1.0f, nullptr), 1);
    int i = Blank();
    ASSERT_EQ(Caption(i, "Kept", Utf8(kFace), false), 1);
    const std::string bad = kMark + "x\xC0\xAF";

    EXPECT_EQ(SetBGImage(*w, bad.c_str(), 0, 0, 5, 5, core::smStretch, 0, 0.5f, nullptr), 0);
    const core::TGPImgRec& b = ts::UI(*w).Background;
    EXPECT_EQ(b.Width, 30);
    EXPECT_TRUE(b.Visible);
    EXPECT_ARGB(ts::FramePixel(*w, -1, 10, 10), 0xFF00FF00u, 0);

    EXPECT_EQ(AddImgToLayers(*w, bad.c_str(), 0, 0, 5, 5, 0, 0, 0, 0, 0, 1, 1, 1.0f, nullptr), -1);
    EXPECT_EQ(ts::UI(*w).Layers.size(), 1u);

    std::vector<uint32_t> before = Frame(i);
    EXPECT_EQ(Caption(i, bad, Utf8(kFace), false), 0);
    EXPECT_EQ(Caption(i, "Other", bad, true), 0);
    EXPECT_EQ(core::Element(ts::UI(*w), i)->Text, L"Kept");
    EXPECT_FALSE(core::Element(ts::UI(*w), i)->GdiText);
    EXPECT_TRUE(Frame(i) == before);
}

}  // namespace

#include "input/hints.h"

#include <commctrl.h>

#include "input/window.h"

namespace input {
namespace {

const core::TGPImgRec* Hinted(core::TSkinor& ui, int32_t index) {
    const core::TGPImgRec* e = core::Element(ui, index);
    return e && !e->Hint.empty() ? e : nullptr;
}

}  // namespace

void HintFollowsHover(core::TSkinor& ui, int32_t index) {
    Hints& h = WindowOf(ui).hints;
    const core::TGPImgRec* e = Hinted(ui, index);
    if (!h.Tooltip) {
        if (!e) return;
        h.Tooltip = platform::CreateTooltip(ui.Wnd);
        if (!h.Tooltip) return;
    }
    HWND tip = h.Tooltip.get();
    // The tip that showed for the element left goes; the tool covers the new
    // element, so the tooltip times its showing anew there.
    ::SendMessageW(tip, TTM_POP, 0, 0);
    ::SendMessageW(tip, TTM_ACTIVATE, e ? TRUE : FALSE, 0);
    if (!e) return;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = ui.Wnd;
    tool.uId = 1;
    if (index == core::kBackgroundIndex)
        ::GetClientRect(ui.Wnd, &tool.rect);
    else
        tool.rect = core::ElementRect(*e);
    ::SendMessageW(tip, TTM_NEWTOOLRECTW, 0, LPARAM(&tool));
    // The move that brought the pointer here was relayed while the tool
    // still lay elsewhere (or before the tooltip was made): the tooltip hears
    // of the pointer on its new rectangle now, and times its showing from it.
    POINT screen{}, client{};
    ::GetCursorPos(&screen);
    client = screen;
    ::ScreenToClient(ui.Wnd, &client);
    MSG m{ui.Wnd, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y), DWORD(::GetMessageTime()),
          screen};
    ::SendMessageW(tip, TTM_RELAYEVENT, 0, LPARAM(&m));
}

void RelayToHint(core::TSkinor& ui, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    HWND tip = WindowOf(ui).hints.Tooltip.get();
    if (!tip) return;
    MSG m{ui.Wnd, msg, wp, lp, DWORD(::GetMessageTime()), {}};
    ::GetCursorPos(&m.pt);
    ::SendMessageW(tip, TTM_RELAYEVENT, 0, LPARAM(&m));
}

bool AnswerHintText(core::TSkinor& ui, LPARAM lp) {
    Hints& h = WindowOf(ui).hints;
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (!hdr || !h.Tooltip || hdr->hwndFrom != h.Tooltip.get()) return false;
    if (hdr->code != TTN_GETDISPINFOW && hdr->code != TTN_GETDISPINFOA) return false;
    const core::TGPImgRec* e = Hinted(ui, PointerOf(ui).HoverIndex);
    static const wchar_t kNone[] = L"";
    const std::wstring& text = e ? e->Hint : std::wstring();
    if (hdr->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lp);
        // The element's own string: it lives until the hint is set again,
        // and the tooltip copies it before that can happen.
        info->lpszText = e ? const_cast<wchar_t*>(e->Hint.c_str()) : const_cast<wchar_t*>(kNone);
        info->hinst = nullptr;
        return true;
    }
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lp);
    int n = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr,
                                  nullptr);
    h.Ansi.assign(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), h.Ansi.data(), n, nullptr,
                              nullptr);
    info->lpszText = h.Ansi.data();
    info->hinst = nullptr;
    return true;
}

}  // namespace input

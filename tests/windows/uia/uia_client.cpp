// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a Windows screen reader learns of a window through UI Automation, from another process,
// as Narrator and NVDA ask for it: one JSON object a line, in UTF-8.
//
//   uia_client TITLE tree          the window's elements, every one, depth first: {"depth",
//                                  "type" (a control type id), "name"}
//   uia_client TITLE focus MS      "ready", then each focus change for MS milliseconds:
//                                  {"type", "name"}
//
// Status 0 on success, 1 when the window or UI Automation cannot be had, 2 on a wrong command.

#include <windows.h>

#include <uiautomation.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t *text)
{
    if (!text || !*text)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(size_t(size) - 1);
    return out;
}

std::string Json(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Name(IUIAutomationElement *element)
{
    BSTR name = nullptr;
    if (FAILED(element->get_CurrentName(&name)))
        return {};
    std::string text = Utf8(name);
    SysFreeString(name);
    return text;
}

int Type(IUIAutomationElement *element)
{
    CONTROLTYPEID type = 0;
    return SUCCEEDED(element->get_CurrentControlType(&type)) ? type : 0;
}

void Line(const std::string &line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void Tree(IUIAutomationTreeWalker *walker, IUIAutomationElement *element, int depth)
{
    Line("{\"depth\": " + std::to_string(depth) + ", \"type\": " + std::to_string(Type(element)) +
         ", \"name\": " + Json(Name(element)) + "}");
    IUIAutomationElement *child = nullptr;
    walker->GetFirstChildElement(element, &child);
    while (child) {
        Tree(walker, child, depth + 1);
        IUIAutomationElement *next = nullptr;
        walker->GetNextSiblingElement(child, &next);
        child->Release();
        child = next;
    }
}

class FocusListener : public IUIAutomationFocusChangedEventHandler
{
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_references); }
    ULONG STDMETHODCALLTYPE Release() override { return InterlockedDecrement(&m_references); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override
    {
        if (id == IID_IUnknown || id == IID_IUIAutomationFocusChangedEventHandler) {
            *object = static_cast<IUIAutomationFocusChangedEventHandler *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement *sender) override
    {
        Line("{\"type\": " + std::to_string(Type(sender)) + ", \"name\": " + Json(Name(sender)) +
             "}");
        return S_OK;
    }

private:
    // On the stack for the whole run: nothing is freed when the count drops.
    LONG m_references = 1;
};

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const bool tree = argc == 3 && std::wstring(argv[2]) == L"tree";
    const bool focus = argc == 4 && std::wstring(argv[2]) == L"focus";
    if (!tree && !focus) {
        std::fputs("usage: uia_client TITLE tree | uia_client TITLE focus MS\n", stderr);
        return 2;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
        return 1;
    IUIAutomation *automation = nullptr;
    if (FAILED(CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IUIAutomation, reinterpret_cast<void **>(&automation)))) {
        std::fputs("no UI Automation client object\n", stderr);
        return 1;
    }
    HWND window = FindWindowW(nullptr, argv[1]);
    IUIAutomationElement *root = nullptr;
    if (!window || FAILED(automation->ElementFromHandle(window, &root)) || !root) {
        std::fputs("no such window\n", stderr);
        return 1;
    }
    if (tree) {
        // Every element: Wine walks no view narrower than all (the control view's condition
        // and walker are not there).
        IUIAutomationCondition *all = nullptr;
        IUIAutomationTreeWalker *walker = nullptr;
        if (FAILED(automation->CreateTrueCondition(&all)) ||
            FAILED(automation->CreateTreeWalker(all, &walker)))
            return 1;
        all->Release();
        Tree(walker, root, 0);
        walker->Release();
    } else {
        FocusListener listener;
        if (FAILED(automation->AddFocusChangedEventHandler(nullptr, &listener)))
            return 1;
        Line("\"ready\"");
        Sleep(DWORD(_wtoi(argv[3])));
        automation->RemoveFocusChangedEventHandler(&listener);
    }
    root->Release();
    automation->Release();
    CoUninitialize();
    return 0;
}

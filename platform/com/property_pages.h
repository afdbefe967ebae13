#pragma once
// Property pages and the verbs of a control. A host hands a control its site
// (IOleObject::SetClientSite: a dispatch object answering the ambient
// properties by dispid) and carries out its verbs (DoVerb). The Properties
// verb shows the control's property pages (ISpecifyPropertyPages: their
// class ids, made from the machine hive) in the property frame, a small
// dialog of this layer with a tab per page and OK, Cancel and Apply.
#include <span>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"

class QWidget;

namespace platform::com {

// The ambient property "user mode": true while the host runs, false while
// a designer edits it.
constexpr DISPID DISPID_AMBIENT_USERMODE = -709;
// The verb that shows an object's property pages.
constexpr int OLEIVERB_PROPERTIES = -7;

class IOleObject : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr IID iid = Guid::literal("{3B7E6A20-5C1D-4F8E-A9B2-6D40C8E1F357}");

    // The host's site: its ambient properties answered by property get of
    // their dispids. Null: no site (the control runs as in user mode).
    virtual HRESULT SetClientSite(IDispatch* site) = 0;
    // Carries out a verb over parent; E_NOTIMPL for a verb the object lacks.
    virtual HRESULT DoVerb(int verb, QWidget* parent) = 0;
};

class ISpecifyPropertyPages : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr IID iid = Guid::literal("{8F2C5D14-7A3E-4B96-B1D0-2E94A6C7F583}");

    virtual HRESULT GetPages(std::vector<CLSID>* pages) = 0;
};

class IPropertyPage : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr IID iid = Guid::literal("{D41A7E39-0B6C-4C2F-8E57-93A1F60B2C48}");

    // The tab's text.
    virtual std::string GetCaption() = 0;
    // The objects whose properties the page shows.
    virtual HRESULT SetObjects(std::span<IUnknown* const> objects) = 0;
    // The page's widget, a child of parent.
    virtual QWidget* CreatePage(QWidget* parent) = 0;
    // Writes what the page shows into the objects.
    virtual HRESULT Apply() = 0;
};

// The ambient user mode a site answers; true without a site or an answer.
bool ambientUserMode(IDispatch* site);

// The property frame of `object`'s pages (its object name "propertyFrame"),
// titled `caption`, modal over parent; answers once it is closed (S_OK), or
// the failure to make a page (nothing shown then).
HRESULT showPropertyFrame(QWidget* parent, const std::string& caption, IUnknown* object);

// A property page with no controls of its own: a caption over an empty page.
HRESULT createEmptyPropertyPage(std::string caption, const IID& iid, void** object);

}  // namespace platform::com

/*
 * Shows a control's property pages and reads its host's ambient user mode. showPropertyFrame asks
 * the object for its page class ids, makes every page and points it at the object, then builds a
 * modal dialog with one tab per page. Apply and OK call each page's Apply in tab order, while
 * Cancel closes the dialog without calling it. EmptyPropertyPage, made through
 * createEmptyPropertyPage, shows a caption over a blank widget and answers S_OK to SetObjects and
 * Apply.
 */
#include "platform/com/property_pages.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

#include "platform/com/creation.h"
#include "platform/com/variant.h"

namespace platform::com {

namespace {

class EmptyPropertyPage final : public Object<IPropertyPage> {
public:
    explicit EmptyPropertyPage(std::string caption) : m_caption(std::move(caption)) {}

    std::string GetCaption() override { return m_caption; }
    HRESULT SetObjects(std::span<IUnknown* const>) override { return S_OK; }
    QWidget* CreatePage(QWidget* parent) override { return new QWidget(parent); }
    HRESULT Apply() override { return S_OK; }

private:
    std::string m_caption;
};

}  // namespace

// Any failure leaves user mode true: no site, a failed Invoke, or an answer that does not convert
// to a bool.
bool ambientUserMode(IDispatch* site)
{
    if (!site)
        return true;
    Variant answer;
    bool userMode = true;
    if (Succeeded(site->Invoke(DISPID_AMBIENT_USERMODE, InvokeKind::PropertyGet, {}, &answer)) &&
        Failed(answer.get(userMode)))
        userMode = true;
    return userMode;
}

HRESULT showPropertyFrame(QWidget* parent, const std::string& caption, IUnknown* object)
{
    if (!object)
        return E_POINTER;
    ComPtr<ISpecifyPropertyPages> specify;
    // An object without ISpecifyPropertyPages gets the QueryInterface failure back, and no frame
    // is shown.
    if (const HRESULT hr = object->QueryInterface(ISpecifyPropertyPages::iid, reinterpret_cast<void**>(specify.put()));
        Failed(hr))
        return hr;
    std::vector<CLSID> classes;
    if (const HRESULT hr = specify->GetPages(&classes); Failed(hr))
        return hr;
    std::vector<ComPtr<IPropertyPage>> pages;
    IUnknown* const objects[] = {object};
    // All pages are made before any widget exists, so a page class that cannot be created ends the
    // call with its error and nothing is shown.
    for (const CLSID& clsid : classes) {
        ComPtr<IPropertyPage> page;
        if (const HRESULT hr = createInstance(clsid, page); Failed(hr))
            return hr;
        page->SetObjects(objects);
        pages.push_back(std::move(page));
    }

    QDialog frame(parent);
    frame.setObjectName(QStringLiteral("propertyFrame"));
    frame.setWindowTitle(QString::fromStdString(caption));
    auto* layout = new QVBoxLayout(&frame);
    auto* tabs = new QTabWidget(&frame);
    layout->addWidget(tabs);
    for (const ComPtr<IPropertyPage>& page : pages)
        tabs->addTab(page->CreatePage(tabs), QString::fromStdString(page->GetCaption()));
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, &frame);
    layout->addWidget(buttons);
    // Captures pages by reference; exec below blocks until the dialog closes, so the vector
    // outlives every click.
    const auto apply = [&pages] {
        for (const ComPtr<IPropertyPage>& page : pages)
            page->Apply();
    };
    QObject::connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, &frame, apply);
    // OK applies first and then closes; Apply alone leaves the dialog open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &frame, [&] {
        apply();
        frame.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &frame, &QDialog::reject);
    frame.resize(360, 260);
    frame.exec();
    return S_OK;
}

HRESULT createEmptyPropertyPage(std::string caption, const IID& iid, void** object)
{
    return make<EmptyPropertyPage>(std::move(caption))->QueryInterface(iid, object);
}

}  // namespace platform::com

// The library's class table and exports.
#include "pathmentor/pathmentor_ctrl.h"

namespace pathmentor {
namespace {

using namespace platform::com;

// Factory for the property-page class. It creates an empty page captioned with
// kPathmentorPropPageCaption.
HRESULT createPropertyPage(const IID& iid, void** object)
{
    return createEmptyPropertyPage(kPathmentorPropPageCaption, iid, object);
}

constexpr TypeLibraryEntry kLibrary{LIBID_Pathmentor, 1, 0, "PathmentorLib"};

// Two classes: the control, created through createObject<CPathmentorCtrl>, and its property page,
// created through createPropertyPage.
constexpr ClassEntry kClasses[] = {
    {CLSID_Pathmentor, kPathmentorProgId, "", kPathmentorDescription, &createObject<CPathmentorCtrl>, true},
    {CLSID_PathmentorPropPage, kPathmentorPropPageProgId, "", "Pathmentor Property Page", &createPropertyPage},
};

}  // namespace
}  // namespace pathmentor

// Exports the class table together with the type-library entry. These exports are what
// registerLibrary uses when the test loads the built library.
TESSALY_COM_EXPORTS_WITH_LIBRARY(pathmentor::kClasses, &pathmentor::kLibrary)

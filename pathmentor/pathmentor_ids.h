/*
 * Holds the fixed identities that registration, creation and dispatch rely on: the class,
 * interface, type-library and property-page GUIDs, the ProgIDs, and the dispids by which hosts
 * call methods and properties and receive events. The test resolves kPathmentorProgId and compares
 * the result with CLSID_Pathmentor, so these values must stay in step with the class table in
 * pathmentor_module.cpp.
 */
#pragma once
// The guide control's identities: class, interfaces, type library, ProgID
// and the dispids of _DPathmentor and _DPathmentorEvents.
#include "platform/com/dispatch.h"
#include "platform/com/guid.h"

namespace pathmentor {

using platform::com::DISPID;
using platform::com::Guid;

constexpr Guid CLSID_Pathmentor = Guid::literal("{3EC1A2EF-01B8-4539-B9E1-417C4818A67A}");
constexpr Guid DIID__DPathmentor = Guid::literal("{D10A83A0-3DF7-4E4F-BA18-15C2A67CB3B9}");
constexpr Guid DIID__DPathmentorEvents = Guid::literal("{853C1D1F-8F69-4F3D-AFA0-227012731A39}");
constexpr Guid LIBID_Pathmentor = Guid::literal("{04C40CC3-063D-4500-98EE-98AAADFDA6E3}");
// The ProgID registered for CLSID_Pathmentor in kClasses. Hosts and the test find the control by
// this exact string.
constexpr const char* kPathmentorProgId = "PathmentorTessaly.PathmentorCtrlTessaly.2";
constexpr const char* kPathmentorDescription = "Pathmentor Control";
// CPathmentorPropPage: the control's one property page, with no controls.
constexpr Guid CLSID_PathmentorPropPage = Guid::literal("{5E8D1B73-2C4A-4F69-9A0E-B37C61D42F85}");
constexpr const char* kPathmentorPropPageProgId = "PathmentorTessaly.PathmentorPropPageTessaly.2";
constexpr const char* kPathmentorPropPageCaption = "General";

namespace disp {
// Dispids are part of the contract with hosts that bind by number. Renumbering one breaks those
// hosts even if its name stays the same.
inline constexpr DISPID InitializeGuide = 7;
inline constexpr DISPID InitializeGuideContent = 8;
inline constexpr DISPID FillRecomendedCommonChapter = 9;
inline constexpr DISPID ReleaseRecomendedCommonChapter = 11;
inline constexpr DISPID GuideDocFile = 12;
inline constexpr DISPID SendExtendedInformation = 15;
inline constexpr DISPID ShowExtendedTransformations = 16;
inline constexpr DISPID Locked = 17;
inline constexpr DISPID ShowRecomendedChapter = 18;
inline constexpr DISPID BarFrameColor = 19;
inline constexpr DISPID ParseLanguageFile = 20;
// -501 and -513 are the standard OLE stock dispids for BackColor and ForeColor.
inline constexpr DISPID BackColor = -501;
inline constexpr DISPID ForeColor = -513;
}  // namespace disp

namespace event {
// Event dispids are numbered from 1, apart from the method dispids. kEvents in
// pathmentor_dispatch.cpp pairs them with their names and argument types.
inline constexpr DISPID ApplyingTransformation = 1;
inline constexpr DISPID ApplyingTransformationExt = 2;
inline constexpr DISPID ShowExtendedHowTodo = 3;
}  // namespace event

// The tab control's child id.
inline constexpr int kTabCtrlId = 101;

}  // namespace pathmentor

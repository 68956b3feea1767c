/*
 * Connects the list of screens with the property panels and the preview. SelectScreen is the hub:
 * it fetches a screen's slots, then, by the kind of screen, passes the document's values to the
 * controls, to the preview or to both. Its callers differ in the flags they give: focusing a list
 * entry fills the controls, a refresh after an edit updates the preview, and PrepareScreens runs
 * through the preview's screens without changing the selection. Screens count from 0 but slot
 * groups from 1, hence the repeated "+ 1".
 */
#include "skin_editor_frame.h"

#include "compact_spin_ctrl.h"
#include "data_tables.h"
#include "label_fit.h"
#include "object_list_ctrl.h"
#include "whole_picture.h"
#include "windows1252.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <initializer_list>

namespace {

// Null entries are skipped, so a control that was not created may still be listed.
void ShowAll(std::initializer_list<wxWindow*> windows, bool show) {
    for (wxWindow* window : windows)
        if (window)
            window->Show(show);
}

// Transparency is left out, so the colour buttons show the opaque colour.
wxColour ToWxColour(RgbColour colour) {
    return wxColour(colour.red, colour.green, colour.blue);
}

// The alignment box's entry for an alignment value; empty for others.
wxString AlignmentLabel(int alignment) {
    // These texts are set as the alignment box's value, so they have to match its entries letter
    // for letter.
    switch (alignment) {
    case kAlignCentre:
        return "Zentriert";
    case kAlignRight:
        return "Rechts";
    case kAlignLeft:
        return "Links";
    default:
        return wxString();
    }
}

}  // namespace

// Slots point at document rows through elementRow, so build the table before selecting a screen
// and again when those rows change.
void SkinEditorFrame::BuildScreenSlotTable() {
    screenSlots.Build(skiListTable, elementTables.elementRow);
}

void SkinEditorFrame::SelectScreen(int index, bool loadControls, bool applyToPreview, bool keepCurrent,
                                   bool showPanel) {
    // A negative index changes nothing, not even currentSlots.
    if (index < 0)
        return;
    // Set before the loaders run, because they read currentSlots rather than take the slots as an
    // argument.
    currentSlots = screenSlots.Group(index + 1);
    switch (ScreenKindOf(groupsTable, index)) {
    case ScreenKind::Separator:
        // Happens whatever showPanel says, unlike the changes of panel in the other cases.
        ShowAll({pnlTextProperties, pnlWallpaper, pnlClock, pnlPosition}, false);
        break;
    case ScreenKind::Texts:
        LoadScreenObjectProperties(loadControls, applyToPreview, index);
        // pnlPosition is left out on purpose: LoadScreenObjectProperties has already shown or
        // hidden it by whether the screen has a rectangle.
        if (showPanel) {
            pnlTextProperties->Show();
            ShowAll({pnlWallpaper, pnlClock}, false);
        }
        break;
    case ScreenKind::Wallpaper:
        LoadWallpaperSettings(loadControls, applyToPreview, index);
        if (showPanel) {
            // LoadWallpaperSettings does not deal with pnlPosition, so it is hidden here.
            pnlWallpaper->Show();
            ShowAll({pnlTextProperties, pnlClock, pnlPosition}, false);
        }
        break;
    case ScreenKind::Clock:
        LoadScreenObjectProperties(loadControls, applyToPreview, index);
        if (showPanel) {
            pnlClock->Show();
            ShowAll({pnlTextProperties, pnlWallpaper}, false);
        }
        break;
    case ScreenKind::Unknown:
        break;
    }
    // The slots were only borrowed for the load. Without putting them back, the next edit would go
    // to the screen just processed instead of the selected one. With nothing selected yet there is
    // no group to return to.
    if (keepCurrent && currentScreen >= 0)
        currentSlots = screenSlots.Group(currentScreen + 1);
}

void SkinEditorFrame::LoadScreenObjectProperties(bool loadControls, bool applyToPreview, int index) {
    // Blocks the spin handlers until the end of the method; otherwise setting a spin could write
    // its value back to the document.
    controlsReady = false;
    // Read once and used three times: for the controls, for their visibility and for the preview.
    const ScreenValues values = ReadScreenValues(skinDocument, currentSlots);
    const auto present = [&values](int slot) { return values[static_cast<size_t>(slot)].present; };
    const auto value = [&values](int slot) -> const SlotValue& { return values[static_cast<size_t>(slot)]; };

    if (loadControls) {
        // Ties each colour slot to its button and its transparency spin, so that one loop fills
        // them all.
        const struct {
            int slot;
            wxBitmapButton* button;
            CompactSpinCtrl* transparency;
        } colours[] = {
            {kSlotHourColour, btnClockHClr, spnHourColourTransparency},
            {kSlotHourShadow, btnClockHShw, spnHourShadowTransparency},
            {kSlotMinuteColour, btnClockMClr, spnMinuteColourTransparency},
            {kSlotMinuteShadow, btnClockMShw, spnMinuteShadowTransparency},
            {kSlotTextColour, btnColor, spinTranparenz},
            {kSlotOutlineColour1, btnColorOut1, spnOutline1Transparency},
            {kSlotOutlineColour2, btnColorOut2, spnOutline2Transparency},
        };
        for (const auto& colour : colours) {
            // A slot the screen lacks leaves its controls with their former values; the visibility
            // part below deals with hiding them.
            if (!present(colour.slot))
                continue;
            colour.button->SetBackgroundColour(ToWxColour(value(colour.slot).Colour()));
            colour.button->Refresh();
            colour.transparency->SetValue(value(colour.slot).Transparency());
        }
        if (present(kSlotHourLength))
            spnHourHandLength->SetValue(value(kSlotHourLength).numbers[0]);
        if (present(kSlotMinuteLength))
            spnMinuteHandLength->SetValue(value(kSlotMinuteLength).numbers[0]);
        if (present(kSlotOutlineCount))
            spnOutlineCount->SetValue(value(kSlotOutlineCount).numbers[0]);
        if (present(kSlotUnderline))
            chkUnderline->SetValue(value(kSlotUnderline).Switch());
        if (present(kSlotAlignment)) {
            const wxString label = AlignmentLabel(value(kSlotAlignment).numbers[0]);
            // A number without an entry leaves the box as it is.
            if (!label.empty())
                cboxAlign->SetValue(label);
        }
        if (present(kSlotOutlineOn))
            chkOutline->SetValue(value(kSlotOutlineOn).Switch());
        if (present(kSlotRectangle)) {
            const GridRect r{value(kSlotRectangle).numbers[0], value(kSlotRectangle).numbers[1],
                             value(kSlotRectangle).numbers[2], value(kSlotRectangle).numbers[3]};
            spnPositionLeft->SetValue(r.left);
            spnPositionTop->SetValue(r.top);
            spnPositionRight->SetValue(r.right);
            spnPositionBottom->SetValue(r.bottom);
            // Both edges belong to the rectangle, hence the 1: left 10 and right 19 make a width
            // of 10.
            spnPositionWidth->SetValue(r.right - r.left + 1);
            spnPositionHeight->SetValue(r.bottom - r.top + 1);
        }
    }

    // SelectScreenOfRow switches this off so that a row of another screen does not rearrange the
    // visible panel.
    if (propertiesShowHide) {
        ShowAll({pnlHourColourFrame, btnClockHClr, spnHourColourTransparency, WxStaticText22, WxStaticText23},
                present(kSlotHourColour));
        ShowAll({pnlHourShadowFrame, btnClockHShw, spnHourShadowTransparency, WxStaticText24, WxStaticText26},
                present(kSlotHourShadow));
        ShowAll({pnlMinuteColourFrame, btnClockMClr, spnMinuteColourTransparency, WxStaticText27, WxStaticText31},
                present(kSlotMinuteColour));
        ShowAll({pnlMinuteShadowFrame, btnClockMShw, spnMinuteShadowTransparency, WxStaticText29, WxStaticText30},
                present(kSlotMinuteShadow));
        ShowAll({spnHourHandLength, WxStaticText28}, present(kSlotHourLength));
        ShowAll({spnMinuteHandLength, WxStaticText33}, present(kSlotMinuteLength));
        ShowAll({btnColor, spinTranparenz, stFarbe, stTransparenz}, present(kSlotTextColour));
        ShowAll({btnColorOut1, spnOutline1Transparency, stColorUmrandung1, stTransparenzOut1},
                present(kSlotOutlineColour1));
        ShowAll({btnColorOut2, spnOutline2Transparency, stColorUmrandung2, stTransparenzOut2},
                present(kSlotOutlineColour2));
        ShowAll({spnOutlineCount, chkOutline}, present(kSlotOutlineCount));
        // The order counts for chkOutline. This line overrides what the one above did to it, and
        // the test for kSlotOutlineOn below can only show it again. A screen with an outline count
        // but neither an underline nor an outline switch ends with the box hidden.
        ShowAll({chkUnderline, chkOutline}, present(kSlotUnderline));
        ShowAll({cboxAlign, stAlign}, present(kSlotAlignment));
        if (present(kSlotOutlineOn))
            chkOutline->Show();
        chkOutline->Enable(present(kSlotOutlineOn));
        pnlPosition->Show(present(kSlotRectangle));
    }

    // The leading colons select the free function.
    if (applyToPreview)
        ::ApplyScreenToPreview(index, values, previewState);
    controlsReady = true;
}

void SkinEditorFrame::LoadWallpaperSettings(bool loadControls, bool applyToPreview, int index) {
    const SlotRef& slot = currentSlots[kSlotWallpaper];
    const std::string phonePath = skinDocument.GetCell(slot.row, slot.valueOffset + 1);
    const std::string name = WallpaperFileName(phonePath);
    wxFileName local;
    // Stays invalid when the phone path has no file name or no skin is open; the preview then goes
    // without a wallpaper.
    if (!name.empty() && skinFile.IsOk())
        local = wxFileName(skinFile.GetPath(), FromWindows1252(name));

    if (loadControls) {
        wxString path = FromWindows1252(phonePath);
        // Works on the shown copy; the document changes once the box's text is stored.
        ApplyStandardPartition(path);
        // Set like a user's edit: the text handlers store what is shown.
        edtWallPhone->SetValue(path);
        edtWallLocal->SetValue(local.GetFullName());
        SetWallpaperLocationRadios();
    }

    // The preview's wallpaper belongs to screen 0; other wallpaper screens fill their controls and
    // stop here.
    if (!applyToPreview || index != 0)
        return;
    // A wallpaper chosen from elsewhere stays while the skin folder holds no
    // file of its name; one of the same name is not read again while it
    // shows, but is once it went missing.
    if (wallpaperLoaded && local.IsOk() &&
        (local == wallpaperFile || local.GetFullName() == wallpaperFile.GetFullName()))
        return;
    if (!local.IsOk() || !local.FileExists()) {
        // With the flag cleared, the test above no longer keeps the old picture, so a file that
        // turns up later is read.
        wallpaperLoaded = false;
        return;
    }
    // An unreadable file is not reported; it leaves the flag false and an empty bitmap.
    wxLogNull quiet;
    wxImage picture;
    wallpaperFile = local;
    wallpaperLoaded = LoadBoundedPicture(local.GetFullPath(), picture, wxBITMAP_TYPE_ANY).loaded;
    wallpaperPicture = wallpaperLoaded ? wxBitmap(picture) : wxNullBitmap;
}

void SkinEditorFrame::ApplyStandardPartition(wxString& path) {
    // The colons are needed because this method's own name hides the free function, which works on
    // Windows-1252 text and so needs the conversion both ways.
    path = FromWindows1252(::ApplyStandardPartition(ToWindows1252(path), ToWindows1252(partition)));
}

void SkinEditorFrame::SetWallpaperLocationRadios() {
    const WallpaperLocation location =
        WallpaperLocationOf(ToWindows1252(edtWallPhone->GetValue()), ToWindows1252(partition),
                            ToWindows1252(skinFile.GetName()));
    // The four tests compare one value, so at most one button is set. SetValue on a radio button
    // raises no event, so the folder handlers do not run and rewrite the path.
    radioPictureDir->SetValue(location == WallpaperLocation::PictureFolder);
    radioSkinDir->SetValue(location == WallpaperLocation::SkinFolder);
    radioSharedDir->SetValue(location == WallpaperLocation::SharedFolder);
    radioNoStandardDir->SetValue(location == WallpaperLocation::None);
}

void SkinEditorFrame::StoreWallpaperPhonePath() {
    const SlotRef& slot = currentSlots[kSlotWallpaper];
    // Screens without a wallpaper slot have nowhere to store the path.
    if (!slot.IsPresent())
        return;
    skinDocument.SetCell(slot.row, slot.valueOffset + 1, ToWindows1252(edtWallPhone->GetValue()));
    grdSki->ForceRefresh();
}

void SkinEditorFrame::PrepareScreens() {
    // The list can be shorter than the preview's range or longer, so the smaller count is the
    // limit.
    const int count = std::min(lstScreens->GetItemCount(), kPreviewScreenCount);
    for (int s = 0; s < count; ++s)
        SelectScreen(s, false, true, true, false);
}

void SkinEditorFrame::SelectScreenOfRow(int row) {
    // Switched back at the end of the method; a return added in between would leave later
    // selections without the showing and hiding of controls.
    propertiesShowHide = false;
    const int group = screenSlots.FindGroupOfRow(row, lstScreens->GetItemCount(), currentScreen);
    if (group > 0) {
        // The controls are reloaded only if the row belongs to the selected screen: with
        // currentScreen 3 that is group 4. Groups beyond kPreviewScreenCount are not applied to
        // the preview.
        SelectScreen(group - 1, group == currentScreen + 1, group <= kPreviewScreenCount, true, false);
        RefreshPreview();
    }
    propertiesShowHide = true;
}

// Used after an edit. The controls are not loaded again, since they already show the new value and
// reloading could disturb the typing.
void SkinEditorFrame::RefreshCurrentScreen() {
    SelectScreen(currentScreen, false, true, true, false);
    RefreshPreview();
}

void SkinEditorFrame::OnScreenListFocused(wxListEvent& event) {
    event.Skip();
    if (event.GetIndex() < 0)
        return;
    currentScreen = static_cast<int32_t>(event.GetIndex());
    ShowScreenName();
    // Choosing a screen changes no value, so the preview is left alone.
    SelectScreen(currentScreen, true, false, false, true);
}

void SkinEditorFrame::ShowScreenName() {
    // currentScreen has to be a valid entry of the list here; OnScreenListFocused sets it just
    // before.
    txtObject->SetLabel(lstScreens->GetItemText(currentScreen));
    // The toolkit sizes a bold label for the plain font.
    FitToLabel(txtObject);
}

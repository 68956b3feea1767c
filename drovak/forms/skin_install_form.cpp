/*
 * Lets the user choose patch scripts and hands the skin commands to RunFileCommand. ChooseScripts
 * fills the list of Form3 from ScriptList in the same order, so an index means the same script in
 * both, and CopyScriptChecks relies on that when it writes the checks back.
 */
#include "main_form.h"

#include "cp1251.h"
#include "list_ctrl_rows.h"
#include "manager_globals.h"
#include "patches_form.h"
#include "skin_install_commands.h"

bool TForm1::ChooseScripts(bool copyChecks)
{
    if (!Form3)
        return false;
    Form3->clb->Clear();
    for (int i = 0; i < ScriptList.Count(); ++i) {
        Form3->clb->Append(Cp1251ToWx(ScriptList.Item(i)->description));
        Form3->clb->Check(unsigned(i), ScriptList.Item(i)->enabled != 0);
    }
    Form3->btnClose->Show();
    // With no scripts the dialog is skipped and the choice counts as confirmed, so the method
    // still returns true.
    if (ScriptList.Count() > 0) {
        Form3->ShowModal();
        if (!Form3->result)
            return false;
    }
    Form3->btnClose->Hide();
    if (copyChecks)
        CopyScriptChecks();
    return true;
}

void TForm1::CopyScriptChecks()
{
    // Bounded by both counts: if the list were shorter than ScriptList, the later scripts would
    // keep their flags.
    for (int i = 0; i < ScriptList.Count() && unsigned(i) < Form3->clb->GetCount(); ++i)
        ScriptList.Item(i)->enabled = Form3->clb->IsChecked(unsigned(i)) ? 1 : 0;
}

void TForm1::BitBtn1Click(wxCommandEvent&)
{
    RunFileCommand(lv2, [](CommandContext& context) { InstallChosenSkin(context); });
}

void TForm1::sm5Click(wxCommandEvent&)
{
    RunFileCommand(nullptr,
                   [this](CommandContext& context) { PatchSelectedSkinsInPhone(context, ListCtrlRows(*lv2)); });
}

void TForm1::sm6Click(wxCommandEvent&)
{
    RunFileCommand(nullptr, [](CommandContext& context) { PatchChosenSkinOnDisk(context); });
}

void TForm1::sm7Click(wxCommandEvent&)
{
    RunFileCommand(lv2, [](CommandContext& context) { LoadOnlyChosenSkinFile(context); });
}

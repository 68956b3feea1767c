/*
 * Checks a GuiTranslator on a real window tree: which labels it rewrites from a
 * semicolon-separated table of languages, and how single texts are looked up. The fixture writes
 * the table into a temporary program folder and builds a frame whose German labels stand in column
 * 0. The tests then make a translator, set languages and read the labels back. The labels on the
 * controls are themselves the texts the next lookup starts from, so the order of the SetLanguage
 * calls within a test matters.
 */
#include "gui_translator.h"

#include "dialogs_seam.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

// Three languages; German bytes are Windows-1252 as in the shipped table.
const char kTable[] =
    "Deutsch;English;Fran\xe7" "ais\r\n"
    "Schlie\xdf" "en;Close;Fermer\r\n"
    "Farbe;Colour;\r\n"
    "Fenster;Window;Fen\xeatre\r\n"
    "Links;Left;Gauche\r\n"
    "ID;Id;Ident\r\n"
    "Farbe;Tint;Teinte\r\n"
    "Oben;Top\r\n"
    "Leer;;Vide\r\n";

// The controls are spread over three levels, the frame, a panel and a panel inside that panel, so
// a walk over the windows that stops too early leaves some label in German.
class TranslatorWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // The table has to be on disk before a translator is made, because the languages are
        // expected to be known right after construction.
        WriteFileBytes(folder.File("Data/Test.csv"), kTable);
        frame = new wxFrame(nullptr, wxID_ANY, "Fenster");
        panel = new wxPanel(frame, wxID_ANY);
        inner = new wxPanel(panel, wxID_ANY);
        // The table holds the sharp s as the single byte DF, the button as a Unicode character.
        // The label is only found once the table has been decoded.
        closeButton = new wxButton(panel, wxID_ANY, L"Schlie\u00dfen");
        colourText = new wxStaticText(inner, wxID_ANY, "Farbe");
        leftCheck = new wxCheckBox(panel, wxID_ANY, "Links");
        topRadio = new wxRadioButton(inner, wxID_ANY, "Oben");
        // Stands in no row of the table, so it shows that a label without a match is kept.
        unknownText = new wxStaticText(panel, wxID_ANY, "Unbekannt");
        bitmapButton = new wxBitmapButton(panel, wxID_ANY, wxBitmap(8, 8));
        // wxBitmapButton derives from wxButton, so a type check for buttons would catch it too. A
        // label that stands in the table makes that visible.
        bitmapButton->SetLabel("Farbe");
        // The field and the combo box hold values, not captions. They equal table texts on
        // purpose, so that a translation by mistake would show.
        field = new wxTextCtrl(panel, wxID_ANY, "Farbe");
        combo = new wxComboBox(panel, wxID_ANY, "Links");
        grid = new wxGrid(panel, wxID_ANY);
        grid->CreateGrid(1, 4);
        grid->SetColLabelValue(0, "ID");
        grid->SetColLabelValue(1, "Links");
        // Columns 2 and 3 keep the default letter labels.
        directText = new wxStaticText(frame, wxID_ANY, "Links");
    }

    // Destroying the frame takes its child controls along, so the raw pointers need no delete. The
    // translators are locals of the test bodies and are gone by then.
    void TearDown() override { frame->Destroy(); }

    // The frame becomes the owner, so SetLanguage on the result relabels the whole fixture.
    std::unique_ptr<GuiTranslator> MakeTranslator()
    {
        return std::make_unique<GuiTranslator>(folder.File("Data/Test.csv"), frame);
    }

    TempProgramFolder folder;
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxPanel* inner = nullptr;
    wxButton* closeButton = nullptr;
    wxStaticText* colourText = nullptr;
    wxCheckBox* leftCheck = nullptr;
    wxRadioButton* topRadio = nullptr;
    wxStaticText* unknownText = nullptr;
    wxBitmapButton* bitmapButton = nullptr;
    wxTextCtrl* field = nullptr;
    wxComboBox* combo = nullptr;
    wxGrid* grid = nullptr;
    wxStaticText* directText = nullptr;
};

// The count comes from the cells of row 0, and the names keep the column order, so index 2 is
// French. Byte E7 of the table has to arrive as U+00E7.
TEST_F(TranslatorWindow, ReadsTheLanguageNames)
{
    auto translator = MakeTranslator();
    EXPECT_EQ(translator->GetLanguageCount(), 3);
    EXPECT_EQ(translator->GetLanguages()[2], wxString(L"Fran\u00e7ais"));
    EXPECT_EQ(translator->GetLanguage(), 0);
    EXPECT_EQ(translator->GetLanguageName(), "Deutsch");
    // Nothing is relabelled before a language is set.
    EXPECT_EQ(closeButton->GetLabel(), wxString(L"Schlie\u00dfen"));
}

// One translator goes through French, English and German, so each step has to find the labels the
// step before left behind. The close button, for example, goes from Fermer to Close and back to
// its German text.
TEST_F(TranslatorWindow, RelabelsIntoAnyLanguageAndBack)
{
    auto translator = MakeTranslator();
    translator->SetLanguage(2);
    EXPECT_EQ(translator->GetLanguageName(), wxString(L"Fran\u00e7ais"));
    EXPECT_EQ(frame->GetTitle(), wxString(L"Fen\u00eatre"));
    EXPECT_EQ(closeButton->GetLabel(), "Fermer");
    EXPECT_EQ(colourText->GetLabel(), "Colour");  // empty French cell: column 1
    EXPECT_EQ(leftCheck->GetLabel(), "Gauche");
    EXPECT_EQ(topRadio->GetLabel(), "Top");       // row shorter than the language column
    EXPECT_EQ(unknownText->GetLabel(), "Unbekannt");
    EXPECT_EQ(grid->GetColLabelValue(0), "Ident");
    EXPECT_EQ(grid->GetColLabelValue(1), "Gauche");
    EXPECT_EQ(grid->GetColLabelValue(2), "C");
    // Only panels are descended into; direct children of the owner are
    // relabelled too.
    EXPECT_EQ(directText->GetLabel(), "Gauche");

    // The labels are French by now and have to be found by their French text: Gauche leads to the
    // row Links;Left;Gauche and so to Left.
    translator->SetLanguage(1);
    EXPECT_EQ(frame->GetTitle(), "Window");
    EXPECT_EQ(closeButton->GetLabel(), "Close");
    EXPECT_EQ(leftCheck->GetLabel(), "Left");
    EXPECT_EQ(grid->GetColLabelValue(0), "Id");

    // Texts that came from the column 1 fallback must find their way back too. Colour is found in
    // column 1 of the first Farbe row, whose column 0 gives Farbe again.
    translator->SetLanguage(0);
    EXPECT_EQ(frame->GetTitle(), "Fenster");
    EXPECT_EQ(closeButton->GetLabel(), wxString(L"Schlie\u00dfen"));
    EXPECT_EQ(colourText->GetLabel(), "Farbe");
    EXPECT_EQ(topRadio->GetLabel(), "Oben");
    EXPECT_EQ(grid->GetColLabelValue(1), "Links");
}

// Column 1 has other texts for Farbe and Links, so an unchanged value means the control was passed
// over, not translated to itself.
TEST_F(TranslatorWindow, LeavesOtherControlKindsAlone)
{
    auto translator = MakeTranslator();
    translator->SetLanguage(1);
    EXPECT_EQ(bitmapButton->GetLabel(), "Farbe");
    EXPECT_EQ(field->GetValue(), "Farbe");
    EXPECT_EQ(combo->GetValue(), "Links");
}

// The labels are already French at the second call. Colour is the delicate one, since the French
// cell of its row is empty.
TEST_F(TranslatorWindow, SameLanguageTwiceChangesNothing)
{
    auto translator = MakeTranslator();
    translator->SetLanguage(2);
    translator->SetLanguage(2);
    EXPECT_EQ(closeButton->GetLabel(), "Fermer");
    EXPECT_EQ(colourText->GetLabel(), "Colour");
}

struct TranslateCase {
    int language;
    const wchar_t* text;
    int source;
    const wchar_t* expected;
};

// The source column is no strict filter: Close is given with source 2 but stands in column 1, and
// is still found.
TEST_F(TranslatorWindow, TranslateLooksUpSourceOrFallbackColumn)
{
    auto translator = MakeTranslator();
    translator->SetLanguage(2);
    const TranslateCase cases[] = {
        {2, L"Farbe", 0, L"Colour"},        // the first of two rows with the same German text
        {2, L"Tint", 0, L"Teinte"},         // found through column 1
        {2, L"Close", 2, L"Fermer"},
        {2, L"Leer", 0, L"Vide"},
        {2, L"farbe", 0, L"farbe"},         // case counts
        {2, L"Deutsch", 0, L"Deutsch"},     // row 0 is never searched
        {2, L"", 0, L"Vide"},               // matches the row whose column 1 is empty
        {2, L"Gauche", 2, L"Gauche"},
    };
    for (const TranslateCase& c : cases)
        EXPECT_EQ(translator->Translate(c.text, c.source), wxString(c.expected)) << wxString(c.text);

    // An empty column-1 cell falls back to an empty text as well.
    translator->SetLanguage(1);
    EXPECT_EQ(translator->Translate("Leer", 0), "");
    // A language beyond every row gives the column-1 texts.
    translator->SetLanguage(9);
    EXPECT_EQ(translator->Translate("Links", 0), "Left");
}

TEST_F(TranslatorWindow, MissingTableChangesNothing)
{
    // Has to exist before the translator, whose constructor already reports the missing table
    // through a dialog.
    ScopedScriptedDialogs dialogs;
    GuiTranslator translator(folder.File("Data/None.csv"), frame);
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(translator.GetLanguageCount(), 0);
    EXPECT_TRUE(translator.GetLanguages().empty());
    // With no table loaded, a change of language must keep the labels and not blank them.
    translator.SetLanguage(1);
    EXPECT_EQ(frame->GetTitle(), "Fenster");
    EXPECT_EQ(closeButton->GetLabel(), wxString(L"Schlie\u00dfen"));
}

TEST_F(TranslatorWindow, WithoutOwnerOnlyTranslates)
{
    GuiTranslator translator(folder.File("Data/Test.csv"), nullptr);
    translator.SetLanguage(1);
    EXPECT_EQ(translator.Translate("Links", 0), "Left");
    EXPECT_EQ(leftCheck->GetLabel(), "Links");
    translator.SetOwner(nullptr);
    translator.SetOwner(frame);
    // The labels are looked up in the column of the language set before
    // (English), where the German ones do not stand.
    translator.SetLanguage(2);
    EXPECT_EQ(leftCheck->GetLabel(), "Links");
    // This step changes no label, but it makes German the column to search next. Links is then
    // found in column 0, and the step to French gives Gauche.
    translator.SetLanguage(0);
    translator.SetLanguage(2);
    EXPECT_EQ(leftCheck->GetLabel(), "Gauche");
}

}  // namespace

// One value change through its editor, written back into grdSki and the
// typed grid and shown in a re-rendered preview, on the large generated skin
// opened in the main window. The bar: under 10 ms a change.
// Run under a display: xvfb-run -a build/bin/bench_write_back
#include "compact_spin_ctrl.h"
#include "dialogs_seam.h"
#include "editor_program_directory.h"
#include "editor_settings.h"
#include "generated_skin.h"
#include "shared_colour_data.h"
#include "skin_editor_frame.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Elements of the generated skin that a screen of the shipped data tables
// shows, so each change re-renders the preview through its screen: two of
// the preview's screens, and one shown as the screen list's current item.
constexpr int kColourId = 403;
constexpr int kNumberId = 421;
constexpr int kNumberScreen = 31;
constexpr int kRectangleId = 405;

const char kModel[] = "BENCH (240x320)";

// The editor's program folder with a model module whose stock skin is the
// generated one, and the main window with that skin open.
class OpenEditor {
public:
    OpenEditor() {
        std::string base = (fs::temp_directory_path() / "bench-write-back-XXXXXX").string();
        if (!mkdtemp(base.data()))
            std::exit(1);
        folder_ = base + "/";
        setenv("QUILLMARROW_HOME", folder_.c_str(), 1);
        ProgramDirectory = SetUpProgramDirectory();
        UseEditorSettingsFiles(folder_ + "config/quillmarrow.conf", folder_ + "etc/quillmarrow.conf");
        const std::string model = folder_ + "qmrSkins/BENCH/";
        fs::create_directories(model);
        std::ofstream(model + "skin.csv", std::ios::binary)
            << "Modell;Breite;Hoehe;Text;Softkey\r\n" << kModel << ";240;320;14;12\r\n";
        fs::copy_file(folder_ + "qmrSkins/E240/symbols.gif", model + "symbols.gif");
        WriteSkin(model, "Moto", 0);

        SetDialogs(&dialogs_);
        frame = new SkinEditorFrame(nullptr, 1, "Lacquerbench");
        frame->SelectMobileModel(frame->modelNames.Index(kModel), false);
        if (!frame->OpenSkinTemplate("", false))
            std::exit(1);
        frame->PrepareLoadedSkin();
        if (frame->grdSki->GetNumberRows() != kElementLines + 1) {
            std::fprintf(stderr, "the generated skin did not open whole\n");
            std::exit(1);
        }
    }
    ~OpenEditor() {
        frame->Destroy();
        wxTheApp->ProcessIdle();
        SetDialogs(nullptr);
        fs::remove_all(folder_);
    }

    // Shows the element on its type's page, as a click on its typed row does.
    void Select(wxRadioButton* radio, wxGrid* grid, int id) {
        radio->SetValue(true);
        frame->SyncTypePage();
        const int row = frame->elementTables.elementRow[static_cast<size_t>(id)];
        const int typed = frame->FindGridRowByLine(row + 1, 1, grid);
        if (typed < 0) {
            std::fprintf(stderr, "element %d has no typed row\n", id);
            std::exit(1);
        }
        wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, typed, 0);
        grid->GetEventHandler()->ProcessEvent(click);
    }
    std::string Line(int id) const {
        return FormatSkiLine(frame->skinDocument.GetRow(frame->elementTables.elementRow[static_cast<size_t>(id)]));
    }

    SkinEditorFrame* frame = nullptr;

private:
    std::string folder_;
    ScriptedDialogs dialogs_;
};

OpenEditor* editor = nullptr;

void SendText(wxWindow* control) {
    wxCommandEvent event(wxEVT_TEXT, control->GetId());
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

void Check(const std::string& line, const std::string& expected) {
    if (line != expected) {
        std::fprintf(stderr, "the change did not reach grdSki: %s", line.c_str());
        std::exit(1);
    }
}

void BM_ColourChange(benchmark::State& state) {
    SkinEditorFrame& frame = *editor->frame;
    editor->Select(frame.rdColorCtrl, frame.grdColor, kColourId);
    int shade = 0;
    SetColourDialogRunner([&shade](wxWindow*, wxColourData& data) {
        data.SetColour(wxColour(shade, 255 - shade, 9));
        return true;
    });
    for (auto _ : state) {
        shade = (shade + 1) % 256;
        wxCommandEvent press(wxEVT_BUTTON, ID_BTNCOLORCHOOSE);
        press.SetEventObject(frame.btnColorChoose);
        frame.btnColorChoose->GetEventHandler()->ProcessEvent(press);
    }
    SetColourDialogRunner(nullptr);
    Check(editor->Line(kColourId), "4 403 " + std::to_string(shade) + " " + std::to_string(255 - shade) + " 9 0\n");
}

void BM_NumberChange(benchmark::State& state) {
    SkinEditorFrame& frame = *editor->frame;
    editor->Select(frame.rdNumCtrl, frame.grdNumber, kNumberId);
    frame.currentScreen = kNumberScreen;
    int value = 0;
    for (auto _ : state)
        frame.edtNumCtrl->SetValue(wxString::Format("%d", ++value));
    Check(editor->Line(kNumberId), "2 421 " + std::to_string(value) + "\n");
}

void BM_RectangleChange(benchmark::State& state) {
    SkinEditorFrame& frame = *editor->frame;
    editor->Select(frame.rdRectCtrl, frame.grdRect, kRectangleId);
    int left = 0;
    for (auto _ : state) {
        left = (left + 1) % 100;
        frame.spnRectLeft->SetValue(left);
        SendText(frame.spnRectLeft);
    }
    const std::string start = "1 405 " + std::to_string(left) + " ";
    Check(editor->Line(kRectangleId).substr(0, start.size()), start);
}

BENCHMARK(BM_ColourChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectangleChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the window system (is a display set?)\n");
        return 2;
    }
    wxInitAllImageHandlers();
    editor = new OpenEditor;
    benchmark::RunSpecifiedBenchmarks();
    delete editor;
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

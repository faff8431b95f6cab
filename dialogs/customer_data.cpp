/*
 * Builds the project-data dialog in code: four group boxes of labelled edits, two combo boxes and
 * two memos, each control filed under the index of the project header text it shows, then Ok and
 * Annulla below. The layout follows from a few constants, so the work group, the buttons and the
 * form's height move together. Edit copies the header texts into the controls by index, notes what
 * each control then reads, shows the form modally, and on Ok writes back only texts that differ
 * from that note. ControlText and SetControlText let Edit work on any index without knowing
 * whether it holds an edit or a combo box.
 */
#include "dialogs/customer_data.h"

#include "core/reporter.h"
#include "document/grid.h"
#include "document/project.h"
#include "platform/application.h"

namespace {

constexpr int FormWidth = 616;
constexpr int RowStep = 21;
constexpr int GroupPadding = 16 + 4;
constexpr int GroupWidth = FormWidth - 24;
// The work group: two rows of fields, then the two memos one under the other.
constexpr int WorkGroupTop = 310;
constexpr int WorkLabelWidth = 136;
constexpr int WorkRightLabel = 356;
constexpr int WorkRightLabelWidth = 80;
// Worked: 356 - 12 - 144 = 200, so the left field ends 12 pixels before the right-hand label.
constexpr int WorkLeftWidth = WorkRightLabel - 12 - (8 + WorkLabelWidth);
// Worked: 592 - 8 - 436 = 148, leaving an 8-pixel margin inside the group's right edge.
constexpr int WorkRightWidth = GroupWidth - 8 - (WorkRightLabel + WorkRightLabelWidth);
constexpr int MemoWidth = GroupWidth - 8 - (8 + WorkLabelWidth);
constexpr int DescriptionTop = 16 + 2 * RowStep + 2;
constexpr int DescriptionHeight = 64;
constexpr int NotesTop = DescriptionTop + DescriptionHeight + 6;
constexpr int NotesHeight = 42;
// Worked: notes start at 60 + 64 + 6 = 130, so the group is 130 + 42 + 8 = 180 high and the
// buttons stand at 310 + 180 + 9 = 499.
constexpr int WorkGroupHeight = NotesTop + NotesHeight + 8;
constexpr int ButtonsTop = WorkGroupTop + WorkGroupHeight + 9;
// The window's frame and caption besides the client area.
constexpr int FormHeight = ButtonsTop + 25 + 32;

}  // namespace

TDatiCommittente::TDatiCommittente(TComponent* owner) : TForm(owner) {
    Caption = AnsiString(ApplicationTitle) + " - Dati progettuali";
    BorderStyle = bsDialog;
    Position = poMainFormCenter;
    Width = FormWidth;
    Height = FormHeight;

    // One labelled control: the label at left, the control after it.
    auto put = [this](TGroupBox* group, int index, TWinControl* control, const char* label, int left,
                      int labelWidth, int row, int width, int limit) {
        // The label sits 2 pixels below its control's top so the texts line up; both are offset by
        // the row times 21.
        labels_[index] = MakeControl<TLabel>(this, group, left, 18 + row * RowStep, labelWidth, 17);
        labels_[index]->Caption = label;
        control->Parent = group;
        control->SetBounds(left + labelWidth, 16 + row * RowStep, width, 20);
        // Every field is text: telephone numbers, postcodes and tax codes
        // are codes, not figures.
        if (auto* edit = dynamic_cast<TCustomEdit*>(control)) {
            // The edit takes no more characters than the limit given to put.
            edit->MaxLength = limit;
            edit->Holds(TNumberRule::Text(), label);
        }
        if (auto* combo = dynamic_cast<TComboBox*>(control)) combo->MaxLength = limit;
        // The index is the slot of the project's header text, not the order of creation, so
        // controls_ and labels_ line up with HeaderTexts.
        controls_[index] = control;
    };
    // Creates the edit, stores it in the member passed in and returns it, so each field is named
    // once in its put call.
    auto edit = [this](TEdit*& field) { return field = new TEdit(this); };

    // Five rows make the group 20 + 105 = 125 high; the next group starts at 133, four pixels
    // below it.
    GCommittente = MakeControl<TGroupBox>(this, this, 8, 4, GroupWidth, GroupPadding + 5 * RowStep);
    GCommittente->Caption = "Dati sul committente ";
    put(GCommittente, 0, edit(Nome), "Nome:", 8, 96, 0, 480, 50);
    put(GCommittente, 1, edit(Via), "Indirizzo:", 8, 96, 1, 480, 50);
    put(GCommittente, 2, edit(Citta), "Città:", 8, 96, 2, 480, 50);
    put(GCommittente, 3, edit(Tel), "Telefono:", 8, 96, 3, 180, 20);
    put(GCommittente, 4, edit(Fax), "Fax:", 304, 84, 3, 196, 20);
    put(GCommittente, 5, edit(CFisc), "Codice Fiscale:", 8, 96, 4, 180, 20);
    put(GCommittente, 6, edit(PIva), "Partita Iva:", 304, 84, 4, 196, 11);

    // Three rows: 20 + 63 = 83 high, ending at 216, just above the owner's group at 220.
    GLocazione = MakeControl<TGroupBox>(this, this, 8, 133, GroupWidth, GroupPadding + 3 * RowStep);
    GLocazione->Caption = "Locazione dell'edificio ";
    put(GLocazione, 7, edit(ELIndirizzo), "Indirizzo:", 8, 96, 0, 300, 50);
    put(GLocazione, 8, edit(ELNumero), "n.", 410, 18, 0, 44, 5);
    put(GLocazione, 9, edit(ELScala), "Scala:", 478, 42, 0, 60, 5);
    put(GLocazione, 10, edit(ELPiano), "Piano:", 8, 96, 1, 60, 10);
    put(GLocazione, 11, edit(ELInterno), "Interno:", 170, 52, 1, 44, 5);
    put(GLocazione, 12, edit(ELCap), "C.A.P.", 272, 44, 1, 60, 11);
    put(GLocazione, 13, edit(ELComune), "Comune:", 380, 56, 1, 144, 30);
    put(GLocazione, 14, edit(ELProvincia), "Provincia:", 8, 96, 2, 180, 20);

    GProprietario = MakeControl<TGroupBox>(this, this, 8, 220, GroupWidth, GroupPadding + 3 * RowStep);
    GProprietario->Caption = "Dati sul proprietario dell'edificio ";
    put(GProprietario, 15, edit(EPNome), "Nome:", 8, 96, 0, 480, 50);
    put(GProprietario, 16, edit(EPIndirizzo), "Indirizzo:", 8, 96, 1, 480, 50);
    put(GProprietario, 17, edit(EPCitta), "Città:", 8, 96, 2, 140, 30);
    put(GProprietario, 18, edit(EPTel), "Telefono:", 248, 60, 2, 110, 20);
    put(GProprietario, 19, edit(EPFax), "Fax:", 422, 30, 2, 124, 20);

    // Every text a print reads is typed here: the declarant and the kind of
    // work and of building go into the declaration of conformity, the
    // designer and the notes onto the cover.
    GLavoro = MakeControl<TGroupBox>(this, this, 8, WorkGroupTop, GroupWidth, WorkGroupHeight);
    GLavoro->Caption = "Descrizione del lavoro ";
    put(GLavoro, 20, edit(ELEsecutore), "Dichiarante:", 8, WorkLabelWidth, 0, WorkLeftWidth, 30);
    put(GLavoro, 21, edit(ELProgettista), "Progettista:", WorkRightLabel, WorkRightLabelWidth, 0,
        WorkRightWidth, 30);
    ELInteso = new TComboBox(this);
    for (const char* item : {"nuovo impianto", "trasformazione", "ampliamento", "manutenzione straordinaria"})
        ELInteso->Items->Add(item);
    // Slots 23 and 24 go to the combo boxes, while 22 and 25 are left to the memos placed further
    // down.
    put(GLavoro, 23, ELInteso, "Lavoro inteso come:", 8, WorkLabelWidth, 1, WorkLeftWidth, 30);
    ELUso = new TComboBox(this);
    for (const char* item : {"industriale", "civile", "commercio"}) ELUso->Items->Add(item);
    put(GLavoro, 24, ELUso, "Uso edificio:", WorkRightLabel, WorkRightLabelWidth, 1, WorkRightWidth, 30);
    // The memos stand below the rows, each as high as a few lines.
    auto memo = [&](TMemo*& field, int index, const char* label, int top, int height) {
        field = new TMemo(this);
        field->ScrollBars = ssVertical;
        // put lays the memo out as row 0 first, to set its parent, label and limit; the next two
        // lines then move it and its label to their own place.
        put(GLavoro, index, field, label, 8, WorkLabelWidth, 0, MemoWidth, 512);
        field->SetBounds(8 + WorkLabelWidth, top, MemoWidth, height);
        labels_[index]->Top = top + 2;
    };
    memo(ELDescrizione, 22, "Descrizione schematica:", DescriptionTop, DescriptionHeight);
    memo(ELNote, 25, "Note:", NotesTop, NotesHeight);

    // Ok spans 220 to 295 and Annulla 316 to 391, a pair about the form's middle.
    BOk = MakeControl<TButton>(this, this, FormWidth / 2 - 88, ButtonsTop, 75, 25);
    BOk->Caption = "Ok";
    BOk->Default = true;
    BOk->OnClick = Handler(this, &TDatiCommittente::BOkClick);
    BAnnulla = MakeControl<TButton>(this, this, FormWidth / 2 + 8, ButtonsTop, 75, 25);
    BAnnulla->Caption = "Annulla";
    BAnnulla->Cancel = true;
    BAnnulla->OnClick = Handler(this, &TDatiCommittente::BAnnullaClick);
}

void TDatiCommittente::BOkClick(TObject*) { ModalResult = mrOk; }

void TDatiCommittente::BAnnullaClick(TObject*) { ModalResult = mrCancel; }

AnsiString TDatiCommittente::ControlText(int index) const {
    // A memo comes back here as long as it is a TCustomEdit; any other control gives an empty
    // text.
    if (auto* edit = dynamic_cast<TCustomEdit*>(controls_[index])) return edit->Text;
    if (auto* combo = dynamic_cast<TComboBox*>(controls_[index])) return combo->Text;
    return "";
}

void TDatiCommittente::SetControlText(int index, const AnsiString& text) {
    if (auto* edit = dynamic_cast<TCustomEdit*>(controls_[index])) edit->Text = text;
    if (auto* combo = dynamic_cast<TComboBox*>(controls_[index])) combo->Text = text;
}

bool TDatiCommittente::Edit(TDatiCommittente& form, TProgetto& project) {
    // What each control reads right after filling, which may differ from the project's text where
    // the control cuts it.
    AnsiString filled[CustomerTextCount];
    for (int i = 0; i < CustomerTextCount; ++i) {
        form.SetControlText(i, project.HeaderTexts[i]);
        filled[i] = form.ControlText(i);
    }
    if (form.ShowModal() != mrOk) return false;
    project.SetModified(ModDrawing);
    for (int i = 0; i < CustomerTextCount; ++i) {
        const AnsiString text = form.ControlText(i);
        // Comparing with the control's own reading keeps a long project text whole when its field
        // was not touched.
        if (text != filled[i]) project.HeaderTexts[i] = text;
    }
    return true;
}

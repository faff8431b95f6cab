#pragma once
// TDatiOpzioni: the options form. Four pages built in code: the norm limits
// per band ("Valori norma", coloured against the limits of fresh options),
// drawing and print settings ("Grafica"), the currency table with the
// reference currency and labour cost ("Valute"), and directories and
// document fonts ("Generale"). Nothing is stored before "Ok"; "Ok" reads
// every field first and keeps the form open on a text that is not a number.
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/levels.h"
#include "core/options.h"
#include "platform/comctrls.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/grids.h"

constexpr int NormRows = 12;

class TDatiOpzioni : public TForm {
public:
    explicit TDatiOpzioni(TComponent* owner);
    ~TDatiOpzioni() override;

    // The controls show the options.
    void FillFrom(const TOpzioni& options);
    // Every field into the options. The figures are those their places took
    // (platform/numeric_places.h); a text a place would not take (only ever
    // one the program wrote) leaves its option as it was.
    void ReadInto(TOpzioni& options) const;

    // "" is no value, "*" the "not handled" sentinel, any other text its
    // number; false for a text that is not one.
    static bool ParseNormValue(const AnsiString& text, float& value);

    TPageControl* Pagine;
    TTabSheet *PaginaNorma, *PaginaGrafica, *PaginaValute, *PaginaGenerale;
    TButton *BDefault, *BOk, *BAnnulla;
    // "Valori norma": header labels (name, lower, centre, upper frequency) and the edits.
    std::array<std::array<TLabel*, BandSlots>, 4> BandHeaders{};
    std::array<TLabel*, NormRows> RowCaptions{};
    std::array<std::array<TEdit*, BandSlots>, NormRows> NormEdits{};
    // "Grafica"
    TGroupBox *GroupGrafica, *GroupSottofondo;
    TCheckBox *CheckAccavallamento, *CheckCanaliFiltri, *CheckCodiciFiltri, *CheckAmpliRitorno;
    TLabel* LabelMaxLarghezza;
    TEdit* EditMaxLarghezza;
    TComboBox* ComboBordo;
    TCheckBox* CheckSottofondo;
    TEdit* EditStringaObliqua;
    TComboBox* ComboFontObliqua;
    TPanel* PanelColore;
    TButton* BSeleziona;
    TComboBox* ComboLivello;
    std::array<TControl*, 9> SottofondoControls{};  // what "Visualizza sottofondo stampe" enables
    // "Valute"
    TStringGrid* GridValute;
    TComboBox* ComboValutaP;
    TEdit* EditCostoM;
    // "Generale"
    TEdit *EditDirProgetti, *EditDirLibrerie;
    TButton *BDirProgetti, *BDirLibrerie;
    std::array<TComboBox*, 5> FontCombos{};  // estimate, list, reports, declarations, covers
    TColorDialog* ColorDialog;

    // Made on the first show: the limits the typed values are coloured against.
    std::unique_ptr<TOpzioni> Working;
    // What "Ok" read, for the caller to take.
    std::unique_ptr<TOpzioni> Result;
    // Asked by "Ok" with the options read: why the program cannot take
    // them, or nothing. On a refusal the person is told and the form stays
    // open, the program's options as they were.
    std::function<AnsiString(const TOpzioni& next)> Refusal;

    void FormShow(TObject* Sender);
    void CheckNormValue(TObject* Sender);
    void GridValuteSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
    // A factor typed and taken sets the factor of the pair the other way.
    void GridValuteCellTaken(TObject* Sender, int ACol, int ARow, const AnsiString& Value);
    void FontComboEnter(TObject* Sender);
    void CheckSottofondoClick(TObject* Sender);
    void BSelezionaClick(TObject* Sender);
    void BDirClick(TObject* Sender);
    void BDefaultClick(TObject* Sender);
    void BOkClick(TObject* Sender);
    void BAnnullaClick(TObject* Sender);
    // "Valuta riferimento preventivi": the labour cost follows into the
    // chosen currency, so that it keeps its worth.
    void ComboValutaPChange(TObject* Sender);

private:
    void MakeWorking();
    void BuildNormPage();
    void BuildGraphicsPage();
    void ArrangeGraphicsPage();
    void BuildCurrencyPage();
    void BuildGeneralPage();
    // The texts the edits were filled with and the values behind them, so
    // that an untouched edit gives its value back exactly.
    std::array<std::array<AnsiString, BandSlots>, NormRows> filledText_;
    std::array<std::array<float, BandSlots>, NormRows> filledValue_{};
    // The currency the labour cost shows in, and the figure it was last
    // given in a currency of its own with the text a conversion wrote from
    // it: while the edit shows that text, each conversion starts from that
    // figure, so that going back to its currency gives it back.
    int labourCurrency_ = -1;
    struct TLabourOrigin {
        double Amount;
        int Currency;
        AnsiString Given;
    };
    std::optional<TLabourOrigin> labourOrigin_;
};

// The program's options form, made on first use.
TDatiOpzioni& DatiOpzioni();
// "&Opzioni": fills the form from the program-wide options and shows it; on
// "Ok" the edited options become the program's and are saved, unless
// `refusal` gives a reason not to take them. True when they were taken.
bool EditProgramOptions(std::function<AnsiString(const TOpzioni& next)> refusal = {});

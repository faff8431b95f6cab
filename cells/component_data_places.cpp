// What every edit of the component-data form holds: free text, or a number
// with the range the quantity allows. The platform checks a typed number
// against it when the person leaves the edit, presses Invio or "Ok", so the
// form reads only numbers it can take.
#include <algorithm>

#include "cells/combo_string_grid.h"
#include "cells/component_data.h"
#include "core/options.h"

namespace {

// Frequencies reach the satellite bands' tens of GHz.
constexpr double MaxFrequency = 100000;
// Levels, gains and attenuations the level passes take, well clear of the
// level codes below -500000. None of them is below 0: a passive part only
// attenuates, a gain is a gain, a C/N a ratio of a signal above its noise,
// and the passes read a negative level or gain as one not given (an
// antenna's or a converter's channel is "non specificato completamente", a
// converter without gain has "Il guadagno non è stato specificato", a
// module's negative level counts as 0); a person who types one is told at
// once instead of later by the calculations.
constexpr double MaxLevel = 200;
// A cable's length in metres.
constexpr double MaxLength = 200;
// The greatest unit price whose last digit (cents, or whole lire) a float
// keeps exactly: the price the form shows is the price the estimate bills.
constexpr double MaxPriceCents = 99999.99;
constexpr double MaxPriceWhole = 9999999;

bool Contains(const AnsiString& text, const char* part) { return text.find(part) != AnsiString::npos; }

}  // namespace

TNumberRule FrequencyRule(int decimals) {
    return TNumberRule::Decimal(0, MaxFrequency, decimals, "MHz").OrEmpty();
}

TNumberRule SignalLevelRule(int decimals) {
    return TNumberRule::Decimal(0, MaxLevel, decimals, "dB").OrEmpty();
}

TNumberRule CarrierToNoiseRule() { return TNumberRule::Decimal(0, MaxLevel, 2, "dB").OrEmpty(); }

TNumberRule SignalTableRule(const AnsiString& rowCaption) {
    TNumberRule rule;
    if (Contains(rowCaption, "MHz"))
        rule = TNumberRule::Decimal(0, MaxFrequency, 2, "MHz");
    else if (Contains(rowCaption, "[m]"))
        rule = TNumberRule::Decimal(0, MaxLength, 2, "m");
    else
        // Gains, gain and tilt settings, attenuations, noise figures,
        // levels and C/N: none is ever negative.
        rule = TNumberRule::Decimal(0, MaxLevel, 2, "dB");
    return rule.OrEmpty().OrText("*").OrText("<");
}

TNumberRule PriceRule(int currency) {
    // The decimals of the currency's mask: what the form shows, the file's
    // float keeps and the estimate bills. A price is never rounded unseen.
    const int decimals = TOpzioni::CurrencyDecimals(currency);
    return TNumberRule::Decimal(0, decimals == 0 ? MaxPriceWhole : MaxPriceCents, decimals).OrEmpty();
}

AnsiString ConversionRefusal(const AnsiString& place, double price, int from, double converted, int to) {
    return ConversionRefusal(place, price, from, converted, to, PriceRule(to));
}

AnsiString ConversionRefusal(const AnsiString& place, double price, int from, double converted, int to,
                             const TNumberRule& rule) {
    const AnsiString beyond = PriceBeyondText(place, price, from, converted, to, rule);
    return beyond.empty() ? beyond : beyond + " La valuta resta " + TOpzioni::GetCurrencyName(from) + ".";
}

AnsiString PriceBeyondText(const AnsiString& place, double price, int from, double converted, int to,
                           const TNumberRule& rule) {
    if (converted <= rule.Greatest()) return AnsiString();
    return (place.empty() ? AnsiString() : place + ": ") +
           FormatFloat(TOpzioni::GetCurrencyFormat(from), price) + " " + TOpzioni::GetCurrencyName(from) +
           " sono " + FormatFloat(TOpzioni::GetCurrencyFormat(to), converted) + " " +
           TOpzioni::GetCurrencyName(to) + ", più di quanto un prezzo può essere (" +
           TNumberRule::Decimal(rule.Least(), rule.Greatest(), rule.Decimals()).Allowed() + ").";
}

float PriceOf(const AnsiString& text) {
    double value = 0;
    int decimals = 0;
    return ReadTypedNumber(text, value, decimals) ? static_cast<float>(value) : 0.0f;
}

void TDatiComponenti::DeclareValueRow(int r) {
    for (int c = 0; c < DialogBandColumns; ++c) {
        // A cell of the signal table: Invio takes the value and stays in
        // the table, it does not confirm the form.
        ValueEdit[r][c]->TableCell = true;
        ValueEdit[r][c]->Holds(SignalTableRule(Trim(RowCaption[r]->Text)),
                               [this, r, c] { return ValuePlaceName(r, c); });
    }
}

void TDatiComponenti::DeclarePlaces() {
    const TNumberRule text = TNumberRule::Text();
    for (TEdit* edit : {EditCategoria, EditDescrizioneModulo, EditNoteInt, EditNoteEst, EditNote, EditCodice,
                        EditArticolo, EditSerie, EditMarca, EditDescrizione})
        edit->Holds(text, "");
    for (int k = 0; k < 2; ++k) AuxDescrizione[k]->Holds(text, "");

    // The signal table: each row's values follow its caption, which the
    // component's class writes.
    for (int r = 0; r < DialogRows; ++r) {
        DeclareValueRow(r);
        RowCaption[r]->OnChange = [this, r](TObject*) { DeclareValueRow(r); };
    }
    for (int i = 0; i < DialogChannelRows; ++i) {
        ChannelMin[i]->Holds(FrequencyRule(), [this, i] { return Trim(ChannelCaption[i]->Text) + ", Min"; });
        ChannelMax[i]->Holds(FrequencyRule(), [this, i] { return Trim(ChannelCaption[i]->Text) + ", Max"; });
    }
    // A module's handled frequencies show whole MHz: they take no decimal.
    EditFreqMin->Holds(FrequencyRule(0), "Freq. gestibili, Min");
    EditFreqMax->Holds(FrequencyRule(0), "Freq. gestibili, Max");
    EditLarghezza->Holds(FrequencyRule(), "Larg. banda blocco");
    EditBlocchi->Holds(TNumberRule::Whole(0, 1000).OrEmpty(), "Max. numero blocchi");

    // "Dati elettrici": currents drawn, never negative.
    const TNumberRule current = TNumberRule::Decimal(0, 10000, 2, "mA").OrEmpty();
    EditCorrente->Holds(current, "Corrente assorbita");
    EditCorrenteInterno->Holds(current, "Alimentatore interno");

    // "Dati tecnici e commerciali".
    EditDiametro->Holds(TNumberRule::Decimal(0, 1000, 2, "cm").OrEmpty(), "Diametro");
    EditArea->Holds(TNumberRule::Decimal(0, 100, 2, "mq").OrEmpty(), "Area");
    EditSpinta->Holds(TNumberRule::Decimal(0, 100000, 2, "N").OrEmpty(), "Spinta vento");
    DeclarePrice();
    EditInstallazione->Holds(TNumberRule::Whole(0, 100000, "min").OrEmpty(), "Installazione");

    // "Articoli ausiliari".
    for (int k = 0; k < 2; ++k)
        AuxQuantita[k]->Holds(TNumberRule::Decimal(0, 100000, 1).OrEmpty(),
                              "Quantità, riga " + IntToStr(k + 1));
}

void TDatiComponenti::DeclarePrice() { EditPrezzo->Holds(PriceRule(CurrencyIndex), "Prezzo"); }

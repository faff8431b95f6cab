#pragma once
// TDatiPreventivo: the price estimate of one project. Rows are keyed by the
// article code (the part before the first '^'), kept in insertion order; the
// row "MANOP" carries the labour, and rows after it are the ones added by
// hand. Every price is in the estimate's currency.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/classes.h"

class TOpzioni;
class TProgetto;

struct TRigaPreventivo {
    float Quantity = 0.0f;   // pieces, metres or hours
    float UnitPrice = 0.0f;  // in the estimate's currency
    AnsiString Code;         // the key, at most 19 characters
    AnsiString Article;      // at most 29
    AnsiString Description;  // at most 29
    AnsiString Brand;        // at most 19
    AnsiString Unit;         // "pezzi", "metri" or "ore"; at most 9 on file
    float Minutes = 0.0f;    // installation minutes per unit
};

// Field sizes of a row and of a notes line, terminator included.
constexpr int EstimateCodeSize = 20;
constexpr int EstimateArticleSize = 30;
constexpr int EstimateDescriptionSize = 30;
constexpr int EstimateBrandSize = 20;
constexpr int EstimateUnitSize = 10;
constexpr int EstimateNotesSize = 201;
constexpr int EstimateNotesCount = 3;

// A quantity as the estimate shows it (to tenths) and a price as it shows in
// a currency (to cents, to whole lire). Rows are held at these figures, so the
// page, the labour and the printed estimate read the same numbers; anything
// below zero or no number gives 0.
float ShownQuantity(double quantity);
float ShownPrice(double price, int currency);

constexpr const char* LabourCode = "MANOP";
constexpr const char* UnitPieces = "pezzi";
constexpr const char* UnitMetres = "metri";
constexpr const char* UnitHours = "ore";

class TDatiPreventivo {
public:
    explicit TDatiPreventivo(TProgetto* project);

    // No rows; the currency goes back to the options' price currency. Notes
    // and labour position stay.
    void Clear();
    // Adds the row's quantity to the row of the same code, or appends a copy.
    void AddQuantity(const TRigaPreventivo& row);
    // Every field but the code into the row of that code, appended when absent.
    void SetRow(const TRigaPreventivo& row);
    void RemoveRow(const AnsiString& code);
    bool HasRow(const AnsiString& code) const;
    int32_t Count() const { return static_cast<int32_t>(rows_.size()); }
    // The walk over the rows: a copy of the first / next row; false past the last.
    bool FirstRow(TRigaPreventivo& row);
    bool NextRow(TRigaPreventivo& row);
    const std::vector<TRigaPreventivo>& Rows() const { return rows_; }

    // A price of the source currency in the estimate's currency. Without a
    // factor the price stays and a warning shows, once per source currency
    // and build.
    void ConvertToEstimateCurrency(float& price, int sourceCurrency);
    // Rebuilds the rows from the components of both grids, keeping the rows
    // added by hand after "MANOP" whose codes the build does not produce,
    // and what the person typed over the built rows: a price or minutes
    // typed stay; a quantity typed stays while the drawing's count of that
    // article is the one it was typed over; the labour row keeps a typed
    // price until the options' labour cost or currency change. The estimate
    // keeps its currency (chosen on the page, or read) until the options'
    // reference currency changes, and then takes that one; prices are
    // brought into it exactly, as a change of the estimate's currency does,
    // and a price the unit price column could not hold there keeps the
    // other currency, the person told which row.
    void BuildFromCells();
    // True when the estimate, built again first if the project says it is
    // out of date, holds nothing to print: no row but a labour row of no hours.
    bool PrintsNothing() const;
    // Recomputes the labour hours from every row's minutes; row receives the
    // labour row. Hours typed over the labour row stay while the hours
    // worked out are those they were typed over. Nothing without a "MANOP" row.
    void UpdateLabourRow(TRigaPreventivo& row);
    // The labour hours, and the hours the rows had worked out to, as they
    // stood in `earlier`: a figure being typed is weighed whole, against
    // the estimate as it was before its first key, so the figures passed
    // on the way ("1", "15" towards "151") do not count as the rows'.
    void TakeLabourFrom(const TDatiPreventivo& earlier);
    // Notes the figures the drawing gives now as those the rows were built
    // from: the project calls it after reading a file whose estimate was
    // current, so that a later build tells the typed figures from the
    // built ones. Rows that are not the drawing's (other articles before
    // the labour row, or a hand row of an article the drawing gives) mark
    // the estimate out of date: it was not built from this drawing.
    void NoteDrawnFigures();
    // A row whose price stands, or a change of currency would take it,
    // beyond what the unit price column takes: its position and code, and
    // the conversion that gives that price: the figure converted (the
    // price's own, in the currency it was last given in, typed, built or
    // read) and what it gives in `To`.
    struct TPriceBeyond {
        int32_t Position;
        AnsiString Code;
        double Amount;
        int From;
        double Converted;
        int To;
    };
    // Every price, and what the drawing gave, into the currency `to`, to its
    // last digit; the estimate's currency becomes `to`. Each price is
    // converted once from the figure it was last given in a currency of
    // its own (typed, built or read), not from the last conversion, so
    // going back to that currency gives that figure back. When a price
    // would go beyond the column's limit in `to`, nothing changes and the
    // first such row is returned.
    std::optional<TPriceBeyond> ConvertPrices(int to);
    // The row `code` was priced from `amount` in `currency`: while it holds
    // the price that gave, a change of currency starts from that figure.
    void NotePriceOrigin(const AnsiString& code, float amount, int currency);
    // The row, the conversion and the column's limit, in one sentence.
    static AnsiString BeyondText(const TPriceBeyond& beyond);
    // Why a price is not where it was to go: BeyondText, then the currency
    // the estimate is in now, `now`: it stays when it was shown in it
    // before, or it passes from `shown` to it.
    static AnsiString BeyondRefusal(const TPriceBeyond& beyond, int now, int shown);
    // What a build under `options` (a change of the factors, the reference
    // currency or the labour cost not yet taken) would price beyond the
    // unit price column both in the estimate's currency and in the
    // reference one; nothing when one of them holds every price. The
    // estimate and the program's options stay as they are.
    std::optional<TPriceBeyond> BeyondUnder(const TOpzioni& options) const;

    // Section 200 body (the tag is the project's). Load raises EReadError
    // when the stream ends inside it.
    void Save(TStream& s, int32_t version) const;
    void Load(TStream& s, int32_t version);
    // Rows of sections 201 and 204 of files below version 20000.
    void LoadOldRows(TStream& s, int32_t tag, int32_t version);
    // The three notes of section 202 (121-byte texts) or of 203 (201 bytes).
    void LoadOldNotes(TStream& s, int width);

    TProgetto* Project = nullptr;
    uint8_t Currency = 1;         // index into the options' currency table
    int32_t LabourPosition = -1;  // -1: out of date
    AnsiString Notes[EstimateNotesCount];

private:
    TRigaPreventivo* Find(const AnsiString& code);
    void Append(const TRigaPreventivo& row);
    // Appends the rows the components of both grids and their accessories
    // give, then the labour row; prices converted to the estimate's
    // currency, figures as they show.
    void AddDrawnRows();
    // The labour hours the rows' minutes give, to one decimal.
    double WorkedHours(const TRigaPreventivo* labour) const;
    void WriteRows(TStream& s, int32_t labourPosition) const;
    void ForgetDrawnFigures();
    // The currency a build makes its rows in, the estimate's currency being
    // `before` and the one it is to end in `kept`; true when the rows are
    // made in the reference currency and then changed into `kept`.
    bool ChooseBuildCurrency(const std::vector<TRigaPreventivo>& previous,
                             const std::vector<TRigaPreventivo>& byHand, int before, int kept);
    // The rows, and what the drawing gave, changed into `to` at the end of
    // a build; a price beyond the column there keeps the currency they
    // are in, and the person is told so: the estimate, shown in `shown`
    // before the build, is in that currency now.
    void EndInCurrency(int to, int shown);
    // The first row whose price stands beyond the unit price column in the
    // estimate's currency, with the conversion that gave it.
    std::optional<TPriceBeyond> BeyondColumn() const;
    // The last step of a build: a price beyond the column takes the
    // estimate into a currency that holds every price, the one it was
    // shown in before (`shown`) or the reference one first, and the person
    // is told which row; when neither holds them the row is kept in
    // unheld_.
    void HoldEveryPrice(int shown);
    std::optional<TPriceBeyond> unheld_;
    std::vector<TRigaPreventivo> rows_;
    // Position of each code's row: rows are found without a walk, so a file
    // of many rows loads in linear time.
    std::unordered_map<AnsiString, size_t> index_;
    size_t cursor_ = 0;
    bool newBuild_ = false;
    bool warned_[10] = {};
    // No message boxes: a build made only to be written or compared.
    bool quiet_ = false;
    // The figures each built row had from the drawing at the last build
    // (or as a current estimate was read), by code; a row whose figure
    // differs from it holds what the person typed. Unknown after a read
    // of an estimate that was out of date.
    std::unordered_map<AnsiString, TRigaPreventivo> drawn_;
    bool drawnKnown_ = false;
    std::optional<float> drawnHours_;
    // The options' reference currency when the estimate's currency was
    // last set by a build, a reading or a new project: while it stays,
    // builds keep the estimate's own currency.
    int referenceSeen_;
    // The options' labour cost and price currency the labour row was last
    // priced at.
    std::optional<std::pair<float, int>> labourCostSeen_;
    // Where a converted price came from: the figure it had in its own
    // currency, and what the conversion gave in the estimate's currency
    // then. A price that no longer holds what it was given (typed over,
    // built again) is its own origin.
    struct TPriceOrigin {
        float Amount;
        int Currency;
        float Given;
        int GivenCurrency;
    };
    using TPriceOrigins = std::unordered_map<AnsiString, TPriceOrigin>;
    // The price of the row `code` (now `price` in `from`) in `to`, rounded
    // once to its last digit from its origin; LevelNone without a factor.
    // With the figure and the currency it was converted from.
    struct TSourcedPrice {
        double Converted;
        double Amount;
        int From;
    };
    static TSourcedPrice SourcedPrice(const TPriceOrigins& origins, const AnsiString& code, float price,
                                      int from, int to);
    static double ExactPrice(const TPriceOrigins& origins, const AnsiString& code, float price, int from, int to);
    // The first of the rows (positions counted through the lists in turn)
    // whose price in `to` the unit price column could not take.
    std::optional<TPriceBeyond> FirstBeyond(std::initializer_list<const std::vector<TRigaPreventivo>*> lists,
                                            int from, int to) const;
    static void NoteOrigin(TPriceOrigins& origins, const AnsiString& code, float price, int from, float given,
                           int to);
    TPriceOrigins origins_, drawnOrigins_;
};

// Tags of the estimate sections.
constexpr int32_t TagEstimate = 200;
constexpr int32_t TagEstimateRows = 201;
constexpr int32_t TagEstimateNotes121 = 202;
constexpr int32_t TagEstimateNotes201 = 203;
constexpr int32_t TagEstimateRowsMinutes = 204;

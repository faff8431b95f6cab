#include "document/estimate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "cells/cables.h"
#include "cells/component_data.h"
#include "cells/cell.h"
#include "cells/library_cells.h"
#include "core/file.h"
#include "core/globals.h"
#include "core/libraries.h"
#include "core/options.h"
#include "core/record_versions.h"
#include "core/reporter.h"
#include "document/estimate_amounts.h"
#include "document/grid.h"
#include "document/project.h"
#include "platform/application.h"

namespace {

// Bytes of an old row that no reader uses.
constexpr int OldRowSpare = 4;
// Raw field widths of the rows of sections 201 and 204.
constexpr int OldCodeWidth = 20;
constexpr int OldDescriptionWidth = 30;
constexpr int OldBrandWidth = 20;
constexpr int OldUnitWidth = 10;
// Bytes of one entry of the old section 200, which is skipped.
constexpr int OldEntryBytes = 40;
// The fewest bytes a row of section 200 takes: three figures and five empty texts.
constexpr int64_t MinRowBytes = 3 * 4 + 5;
// No estimate comes near this many rows (one per article); a file that
// asks for more is damaged, and would take the memory of the machine.
constexpr int32_t MaxLoadedEstimateRows = 200000;

float NotNegative(float v) { return v < 0.0f ? 0.0f : v; }

int CurrencyOf(const TOpzioni* options) { return options ? options->priceCurrency : CurrencyEuro; }

// A row read from a file: a figure that is no number (damage, since the
// program never writes one) counts as zero, so that totals and hours stay
// numbers.
TRigaPreventivo FiguresOnly(TRigaPreventivo r) {
    for (float* figure : {&r.Quantity, &r.UnitPrice, &r.Minutes})
        if (!std::isfinite(*figure)) *figure = 0.0f;
    return r;
}

// A figure written with the mask and read back; the mask has no grouping.
float AsWritten(const char* mask, double value) {
    double read = 0.0;
    if (!(value > 0.0) || !TryStrToFloat(FormatFloat(mask, value), read) || !(read > 0.0)) return 0.0f;
    return static_cast<float>(std::min(read, static_cast<double>(FLT_MAX)));
}

}  // namespace

float ShownQuantity(double quantity) { return AsWritten("##0.#", quantity); }

float ShownPrice(double price, int currency) {
    return AsWritten(TOpzioni::CurrencyDecimals(currency) == 0 ? "0" : "0.00", price);
}

TDatiPreventivo::TDatiPreventivo(TProgetto* project)
    : Project(project), Currency(static_cast<uint8_t>(CurrencyOf(Opzioni))), referenceSeen_(Currency) {}

void TDatiPreventivo::Clear() {
    rows_.clear();
    index_.clear();
    cursor_ = 0;
    ForgetDrawnFigures();
    Currency = static_cast<uint8_t>(CurrencyOf(Opzioni));
    referenceSeen_ = Currency;
}

TRigaPreventivo* TDatiPreventivo::Find(const AnsiString& code) {
    const auto at = index_.find(code);
    return at == index_.end() ? nullptr : &rows_[at->second];
}

void TDatiPreventivo::Append(const TRigaPreventivo& row) {
    index_.emplace(row.Code, rows_.size());
    rows_.push_back(row);
}

void TDatiPreventivo::AddQuantity(const TRigaPreventivo& row) {
    if (TRigaPreventivo* r = Find(row.Code))
        r->Quantity = static_cast<float>(double(r->Quantity) + row.Quantity);
    else
        Append(row);
}

void TDatiPreventivo::SetRow(const TRigaPreventivo& row) {
    if (TRigaPreventivo* r = Find(row.Code))
        *r = row;
    else
        Append(row);
}

void TDatiPreventivo::RemoveRow(const AnsiString& code) {
    auto it =
        std::find_if(rows_.begin(), rows_.end(), [&](const TRigaPreventivo& r) { return r.Code == code; });
    if (it == rows_.end()) return;
    const size_t at = static_cast<size_t>(it - rows_.begin());
    rows_.erase(it);
    index_.erase(code);
    for (auto& [key, position] : index_)
        if (position > at) --position;
    // The walk goes on with the row after the one removed.
    if (cursor_ > at) --cursor_;
}

bool TDatiPreventivo::HasRow(const AnsiString& code) const { return index_.count(code) != 0; }

bool TDatiPreventivo::FirstRow(TRigaPreventivo& row) {
    cursor_ = 0;
    return NextRow(row);
}

bool TDatiPreventivo::NextRow(TRigaPreventivo& row) {
    if (cursor_ >= rows_.size()) return false;
    row = rows_[cursor_++];
    return true;
}

void TDatiPreventivo::ConvertToEstimateCurrency(float& price, int source) {
    if (newBuild_) {
        newBuild_ = false;
        std::fill(std::begin(warned_), std::end(warned_), false);
    }
    if (source == Currency) return;
    const float converted = Opzioni ? Opzioni->ConvertPrice(price, source, Currency) : LevelNone;
    if (converted >= 0.0f) {
        price = converted;
        return;
    }
    const bool known = source >= 0 && source < CurrencyCount;
    if (known && warned_[source]) return;
    if (!quiet_)
        Application->MessageBox(TOpzioni::MissingFactorText(source, Currency), ApplicationTitle,
                                MB_OK | MB_ICONEXCLAMATION);
    if (known) warned_[source] = true;
}

void TDatiPreventivo::AddDrawnRows() {
    std::vector<TGridData*> grids;
    if (Project) grids = {Project->NetworkGrid, Project->HeadEndGrid};
    auto estimateCells = [&](auto&& visit) {
        for (TGridData* grid : grids) {
            if (!grid || !grid->Anchor) continue;
            for (TCella* c = grid->Anchor->NextCell; c; c = c->NextCell)
                if (c->IsEstimateItem()) visit(*c);
        }
    };

    // The figure each row's price has in a currency of its own: the first
    // component of its code, the library entry, the options' labour cost.
    std::unordered_map<AnsiString, std::pair<float, int>> own;
    auto add = [&](const TRigaPreventivo& row, float price, int currency) {
        if (!HasRow(row.Code)) own.emplace(row.Code, std::pair<float, int>{price, currency});
        AddQuantity(row);
    };

    estimateCells([&](TCella& c) {
        TRigaPreventivo row;
        row.Quantity = 1.0f;
        row.Unit = UnitPieces;
        if (c.Kind == KindCableSegment) {
            const float length = static_cast<TNCavo&>(c).PassAttenuation();
            if (length == CableLengthUncounted && c.TypeCode != CodeBridge) return;
            if (c.TypeCode != CodeBridge) {
                row.Quantity = NotNegative(length);
                row.Unit = UnitMetres;
            }
        }
        row.UnitPrice = NotNegative(c.Price);
        ConvertToEstimateCurrency(row.UnitPrice, c.Currency);
        // No time (LevelNone) and a negative one typed in the form count nothing.
        row.Minutes = NotNegative(static_cast<float>(c.InstallMinutes));
        row.Code =
            c.Code.empty() ? c.GetShortCode().substr(0, EstimateCodeSize - 1) : TextBeforeCaret(c.Code);
        row.Article = c.Article;
        row.Description = c.Description;
        row.Brand = c.Brand;
        add(row, NotNegative(c.Price), c.Currency);
    });

    // Accessories, each library entry read once.
    TMemLib cache;
    estimateCells([&](TCella& c) {
        for (int slot = 0; slot < 2; ++slot) {
            if (c.AuxLibrary[slot].empty() || c.AuxCode[slot].empty() || !(c.AuxQuantity[slot] > 0.0f))
                continue;
            std::unique_ptr<TCella> entry = cache.Find(c.AuxCode[slot]);
            if (!entry && Librerie) {
                if (TLibreria* library = Librerie->Find(c.AuxLibrary[slot]); library && library->Open()) {
                    entry = ReadLibraryCell(*library, c.AuxCode[slot]);
                    if (entry) cache.Append(entry->Clone());
                    library->Close();
                }
            }
            if (!entry) continue;
            TRigaPreventivo row;
            row.Quantity = c.AuxQuantity[slot];
            row.UnitPrice = NotNegative(entry->Price);
            ConvertToEstimateCurrency(row.UnitPrice, entry->Currency);
            row.Minutes = NotNegative(static_cast<float>(entry->InstallMinutes));
            row.Code = TextBeforeCaret(entry->Code);
            row.Article = entry->Article;
            row.Description = entry->Description;
            row.Brand = entry->Brand;
            row.Unit = UnitPieces;
            add(row, NotNegative(entry->Price), entry->Currency);
        }
    });

    TRigaPreventivo labourRow;
    labourRow.Code = LabourCode;
    labourRow.Description = "Manodopera";
    labourRow.Unit = UnitHours;
    // The cost from the figure it was typed as, when that currency goes
    // into the estimate's: a cost typed in lire is that many lire.
    auto [typed, typedIn] = Opzioni ? Opzioni->LabourCostOrigin() : std::pair<float, int>{0.0f, CurrencyEuro};
    if (Opzioni && typedIn != Currency && !(Opzioni->ConvertAmount(typed, typedIn, Currency) >= 0.0)) {
        typed = Opzioni->costM;
        typedIn = Opzioni->priceCurrency;
    }
    const float cost = NotNegative(typed);
    labourRow.UnitPrice = cost;
    ConvertToEstimateCurrency(labourRow.UnitPrice, typedIn);
    add(labourRow, cost, typedIn);
    LabourPosition = Count() - 1;

    // The built rows carry what they show: merged lengths to tenths of a
    // metre, converted prices to the currency's last digit. A price
    // converted keeps its own figure as its origin, so that a change of
    // currency later starts from it and not from the rounded one.
    for (TRigaPreventivo& row : rows_) {
        row.Quantity = ShownQuantity(row.Quantity);
        row.UnitPrice = ShownPrice(row.UnitPrice, Currency);
        const auto from = own.find(row.Code);
        if (from == own.end()) continue;
        const auto [price, currency] = from->second;
        if (currency != Currency && Opzioni && Opzioni->ConvertAmount(price, currency, Currency) >= 0.0)
            origins_[row.Code] = TPriceOrigin{price, currency, row.UnitPrice, Currency};
    }
}

void TDatiPreventivo::BuildFromCells() {
    // What stood before: the built rows (the person may have typed over
    // their figures), the labour row, and the rows added by hand after it.
    const int before = Currency;
    unheld_.reset();
    const bool referenceChanged = referenceSeen_ != CurrencyOf(Opzioni);
    std::vector<TRigaPreventivo> previous, byHand;
    auto labour = std::find_if(rows_.begin(), rows_.end(),
                               [](const TRigaPreventivo& r) { return r.Code == LabourCode; });
    if (labour != rows_.end()) {
        previous.assign(rows_.begin(), labour + 1);
        byHand.assign(labour + 1, rows_.end());
    }
    std::unordered_map<AnsiString, TRigaPreventivo> drawn;
    drawn.swap(drawn_);
    const bool known = drawnKnown_;
    const std::optional<float> hours = drawnHours_;
    const std::pair<float, int> cost{Opzioni ? Opzioni->costM : 0.0f, CurrencyOf(Opzioni)};
    const bool sameCost = labourCostSeen_ && *labourCostSeen_ == cost;

    Clear();
    // The estimate stays in its own currency, chosen on the page or read,
    // until the options' reference currency changes.
    const int kept = referenceChanged ? Currency : before;
    const bool endInKept = ChooseBuildCurrency(previous, byHand, before, kept);
    // The built rows' prices come with their origins; a price kept from
    // before brings its own.
    TPriceOrigins originsBefore;
    originsBefore.swap(origins_);
    newBuild_ = true;
    AddDrawnRows();
    for (const TRigaPreventivo& row : rows_) drawn_[row.Code] = row;
    drawnOrigins_ = origins_;
    drawnKnown_ = true;
    drawnHours_ = hours;
    labourCostSeen_ = cost;

    // A price kept from before is in the estimate's former currency: it is
    // converted once from its origin, as a change of currency does. One
    // that came from another currency (an item of the price list) comes
    // again from there, at the factors of now, also into the same currency.
    auto inCurrency = [&](const AnsiString& code, float price) {
        origins_.erase(code);
        const double exact = ExactPrice(originsBefore, code, price, before, Currency);
        if (!(exact >= 0.0)) {
            ConvertToEstimateCurrency(price, before);
            return ShownPrice(price, Currency);
        }
        const float given = ShownPrice(exact, Currency);
        NoteOrigin(originsBefore, code, price, before, given, Currency);
        if (const TPriceOrigin& origin = originsBefore[code]; origin.Currency != Currency)
            origins_[code] = origin;
        return given;
    };
    std::unordered_map<AnsiString, const TRigaPreventivo*> was;
    for (const TRigaPreventivo& p : previous) was.emplace(p.Code, &p);
    for (TRigaPreventivo& row : rows_) {
        const auto at = was.find(row.Code);
        if (at == was.end()) continue;
        const TRigaPreventivo& p = *at->second;
        if (row.Code == LabourCode) {
            // The options' new labour cost prices the labour row again;
            // the hours as they stood, for UpdateLabourRow to weigh.
            if (sameCost) row.UnitPrice = inCurrency(p.Code, p.UnitPrice);
            row.Quantity = p.Quantity;
            continue;
        }
        // Without the figures of the last build (an estimate read out of
        // date), a price or minutes other than the drawing's count as typed,
        // and the drawing's count is taken.
        const auto d = known ? drawn.find(row.Code) : drawn.end();
        const TRigaPreventivo* from = d != drawn.end() ? &d->second : nullptr;
        if (!from || p.UnitPrice != from->UnitPrice) row.UnitPrice = inCurrency(p.Code, p.UnitPrice);
        if (!from || p.Minutes != from->Minutes) row.Minutes = p.Minutes;
        if (from && p.Quantity != from->Quantity && row.Quantity == from->Quantity) row.Quantity = p.Quantity;
    }
    for (TRigaPreventivo row : byHand)
        if (!HasRow(row.Code)) {
            row.UnitPrice = inCurrency(row.Code, row.UnitPrice);
            AddQuantity(row);
        }
    TRigaPreventivo labourRow;
    UpdateLabourRow(labourRow);
    if (endInKept) EndInCurrency(kept, before);
    HoldEveryPrice(before);
}

namespace {

// Whether prices go from one currency to the other and back by the
// options' factors.
bool Exchanged(int a, int b) {
    return Opzioni && Opzioni->ConvertAmount(100.0f, a, b) >= 0.0 &&
           Opzioni->ConvertAmount(100.0f, b, a) >= 0.0;
}

}  // namespace

bool TDatiPreventivo::ChooseBuildCurrency(const std::vector<TRigaPreventivo>& previous,
                                          const std::vector<TRigaPreventivo>& byHand, int before, int kept) {
    const int reference = Currency;
    const auto beyond = FirstBeyond({&previous, &byHand}, before, reference);
    if (kept == reference) {
        // A price kept that the reference currency could not hold keeps the
        // estimate in its own currency, and the person is told which.
        if (beyond) {
            if (!quiet_)
                Application->MessageBox(BeyondRefusal(*beyond, before, before), ApplicationTitle,
                                        MB_OK | MB_ICONEXCLAMATION);
            Currency = static_cast<uint8_t>(before);
        }
        return false;
    }
    // The rows are made in the reference currency, as the drawing and the
    // options price them, and changed into the estimate's own as its box
    // changes them: a build gives the figures a change of the box gives.
    // Where the reference currency cannot take the kept prices, or a
    // factor is missing, they are made in the estimate's own currency.
    if (!beyond && Exchanged(reference, kept)) return true;
    Currency = static_cast<uint8_t>(kept);
    return false;
}

void TDatiPreventivo::EndInCurrency(int to, int shown) {
    const auto beyond = ConvertPrices(to);
    if (beyond && !quiet_)
        Application->MessageBox(BeyondRefusal(*beyond, Currency, shown), ApplicationTitle,
                                MB_OK | MB_ICONEXCLAMATION);
}

double TDatiPreventivo::WorkedHours(const TRigaPreventivo* labour) const {
    double minutes = 0.0;
    for (const TRigaPreventivo& r : rows_)
        if (&r != labour) minutes += double(r.Quantity) * r.Minutes;
    // The hours carry one decimal, as the page shows them, and stay within
    // what the row keeps.
    double hours = 0.0;
    if (!TryStrToFloat(FormatFloat("##0.#", minutes * (1.0 / 60.0)), hours) || !(hours >= 0.0)) hours = 0.0;
    return std::min(hours, static_cast<double>(FLT_MAX));
}

void TDatiPreventivo::UpdateLabourRow(TRigaPreventivo& row) {
    TRigaPreventivo* labour = Find(LabourCode);
    if (!labour) return;
    const float hours = static_cast<float>(WorkedHours(labour));
    // Hours the person typed stay until the rows give other hours.
    const bool typed = drawnHours_ && labour->Quantity != *drawnHours_ && hours == *drawnHours_;
    labour->Minutes = 0.0f;
    if (!typed) labour->Quantity = hours;
    drawnHours_ = hours;
    row = *labour;
}

void TDatiPreventivo::TakeLabourFrom(const TDatiPreventivo& earlier) {
    TRigaPreventivo* labour = Find(LabourCode);
    const auto was = earlier.index_.find(LabourCode);
    if (!labour || was == earlier.index_.end()) return;
    labour->Quantity = earlier.rows_[was->second].Quantity;
    drawnHours_ = earlier.drawnHours_;
}

bool TDatiPreventivo::PrintsNothing() const {
    if (Project && Project->EstimateOutOfDate) {
        TDatiPreventivo built(*this);
        built.quiet_ = true;
        built.BuildFromCells();
        built.Project = nullptr;
        return built.PrintsNothing();
    }
    return std::all_of(rows_.begin(), rows_.end(),
                       [](const TRigaPreventivo& r) { return r.Code == LabourCode && !(r.Quantity > 0.0f); });
}

namespace {

// Whether two rows name the same article as the file keeps them: code,
// texts and unit, which nobody types over a built row.
bool SameArticle(const TRigaPreventivo& a, const TRigaPreventivo& b) {
    auto cut = [](const AnsiString& text, int size) { return text.substr(0, size_t(size - 1)); };
    return cut(a.Code, EstimateCodeSize) == cut(b.Code, EstimateCodeSize) &&
           cut(a.Article, EstimateArticleSize) == cut(b.Article, EstimateArticleSize) &&
           cut(a.Description, EstimateDescriptionSize) == cut(b.Description, EstimateDescriptionSize) &&
           cut(a.Brand, EstimateBrandSize) == cut(b.Brand, EstimateBrandSize) &&
           cut(a.Unit, EstimateUnitSize) == cut(b.Unit, EstimateUnitSize);
}

}  // namespace

void TDatiPreventivo::NoteDrawnFigures() {
    // The drawing's figures as a build in the estimate's currency makes them.
    TDatiPreventivo now(Project);
    now.quiet_ = true;
    const int reference = CurrencyOf(Opzioni);
    now.Currency = static_cast<uint8_t>(Exchanged(reference, Currency) ? reference : Currency);
    now.AddDrawnRows();
    if (now.Currency != Currency && now.ConvertPrices(Currency)) {
        now.rows_.clear();
        now.index_.clear();
        now.origins_.clear();
        now.Currency = Currency;
        now.AddDrawnRows();
    }
    drawn_.clear();
    for (const TRigaPreventivo& row : now.rows_) drawn_[row.Code] = row;
    drawnOrigins_ = now.origins_;
    // A price read beyond the unit price column (written so by a build that
    // did not hold it) is no figure the column took, so none typed: a row
    // the drawing gives takes the drawing's price, and the estimate is built
    // again, which holds every price within the column.
    bool beyond = false;
    for (TRigaPreventivo& row : rows_)
        if (!PriceWithinColumn(row.UnitPrice, Currency)) {
            beyond = true;
            if (const auto at = drawn_.find(row.Code); at != drawn_.end())
                row.UnitPrice = at->second.UnitPrice;
        }
    if (beyond && Project) Project->EstimateOutOfDate = true;
    // A row read at the price the drawing gives it takes the drawing's
    // origin (the component's own figure, the options' labour cost): a
    // change of currency then starts from there, as before the save.
    origins_.clear();
    for (const TRigaPreventivo& row : rows_)
        if (const auto at = now.origins_.find(row.Code);
            at != now.origins_.end() && at->second.Given == row.UnitPrice)
            origins_.insert(*at);
    drawnKnown_ = true;
    const auto labour = index_.find(LabourCode);
    if (labour != index_.end()) drawnHours_ = static_cast<float>(WorkedHours(&rows_[labour->second]));
    // The labour read at a price other than the options' labour cost gives
    // it: the file cannot tell a price typed over it from one of a cost the
    // options no longer hold (a cost of 0 before one was written). The
    // options' cost prices it, as after a change of the cost, in the build
    // that follows, which tells of a factor missing on the way.
    const auto drawnLabour = drawn_.find(LabourCode);
    if (labour != index_.end() && drawnLabour != drawn_.end() &&
        rows_[labour->second].UnitPrice != drawnLabour->second.UnitPrice) {
        labourCostSeen_.reset();
        if (Project) Project->EstimateOutOfDate = true;
    } else {
        labourCostSeen_ = std::pair<float, int>{Opzioni ? Opzioni->costM : 0.0f, CurrencyOf(Opzioni)};
    }

    // The rows before the labour are the drawing's: when they are not the
    // articles the drawing gives now, in its order, or a row added by hand
    // takes a code the drawing gives, the estimate read is not this
    // drawing's and is built again when next shown (the figures typed over
    // it kept as over any built estimate).
    if (labour == index_.end() || !Project) return;
    const size_t built = labour->second;
    const size_t drawnCount = now.rows_.empty() ? 0 : now.rows_.size() - 1;  // the labour last
    bool same = built == drawnCount;
    for (size_t i = 0; same && i < built; ++i) same = SameArticle(rows_[i], now.rows_[i]);
    for (size_t i = built + 1; same && i < rows_.size(); ++i) same = !now.HasRow(rows_[i].Code);
    if (!same) Project->EstimateOutOfDate = true;
}

void TDatiPreventivo::ForgetDrawnFigures() {
    drawn_.clear();
    drawnKnown_ = false;
    drawnHours_.reset();
    labourCostSeen_.reset();
}

TDatiPreventivo::TSourcedPrice TDatiPreventivo::SourcedPrice(const TPriceOrigins& origins,
                                                             const AnsiString& code, float price, int from,
                                                             int to) {
    if (!Opzioni) return {from == to ? price : LevelNone, price, from};
    const auto at = origins.find(code);
    if (at != origins.end() && at->second.GivenCurrency == from && at->second.Given == price) {
        const TPriceOrigin& origin = at->second;
        if (origin.Currency == to) return {origin.Amount, origin.Amount, origin.Currency};
        const double converted = Opzioni->ConvertAmount(origin.Amount, origin.Currency, to);
        if (converted >= 0.0) return {converted, origin.Amount, origin.Currency};
    }
    if (from == to) return {price, price, from};
    return {Opzioni->ConvertAmount(price, from, to), price, from};
}

double TDatiPreventivo::ExactPrice(const TPriceOrigins& origins, const AnsiString& code, float price,
                                   int from, int to) {
    return SourcedPrice(origins, code, price, from, to).Converted;
}

void TDatiPreventivo::NotePriceOrigin(const AnsiString& code, float amount, int currency) {
    const TRigaPreventivo* row = Find(code);
    if (!row || currency == Currency) return;
    origins_[code] = TPriceOrigin{amount, currency, row->UnitPrice, Currency};
}

void TDatiPreventivo::NoteOrigin(TPriceOrigins& origins, const AnsiString& code, float price, int from,
                                 float given, int to) {
    const auto at = origins.find(code);
    const bool held = at != origins.end() && at->second.GivenCurrency == from && at->second.Given == price;
    // The origin stays while the price was converted from it.
    if (held && Opzioni &&
        (at->second.Currency == to || Opzioni->ConvertAmount(at->second.Amount, at->second.Currency, to) >= 0.0)) {
        at->second.Given = given;
        at->second.GivenCurrency = to;
        return;
    }
    origins[code] = TPriceOrigin{price, from, given, to};
}

std::optional<TDatiPreventivo::TPriceBeyond> TDatiPreventivo::FirstBeyond(
    std::initializer_list<const std::vector<TRigaPreventivo>*> lists, int from, int to) const {
    if (!Opzioni || from == to) return std::nullopt;
    int32_t position = 0;
    for (const std::vector<TRigaPreventivo>* rows : lists)
        for (const TRigaPreventivo& r : *rows) {
            // The figure the conversion starts from is the one the message gives.
            const TSourcedPrice price = SourcedPrice(origins_, r.Code, r.UnitPrice, from, to);
            if (!PriceWithinColumn(price.Converted, to))
                return TPriceBeyond{position, r.Code, price.Amount, price.From, price.Converted, to};
            ++position;
        }
    return std::nullopt;
}

std::optional<TDatiPreventivo::TPriceBeyond> TDatiPreventivo::BeyondColumn() const {
    int32_t position = 0;
    for (const TRigaPreventivo& r : rows_) {
        if (!PriceWithinColumn(r.UnitPrice, Currency)) {
            // Where the price came from: its origin while it holds the
            // price it gave, else the price itself.
            const TSourcedPrice price = SourcedPrice(origins_, r.Code, r.UnitPrice, Currency, Currency);
            return TPriceBeyond{position, r.Code, price.Amount, price.From, price.Converted, Currency};
        }
        ++position;
    }
    return std::nullopt;
}

AnsiString TDatiPreventivo::BeyondText(const TPriceBeyond& beyond) {
    const AnsiString place = "Prezzo U., riga " + IntToStr(beyond.Position + 1) + " (" + beyond.Code + ")";
    const TNumberRule rule = EstimatePriceRule(beyond.To);
    if (beyond.From != beyond.To)
        return PriceBeyondText(place, beyond.Amount, beyond.From, beyond.Converted, beyond.To, rule);
    return place + ": " + FormatFloat(TOpzioni::GetCurrencyFormat(beyond.To), beyond.Converted) + " " +
           TOpzioni::GetCurrencyName(beyond.To) + " è più di quanto un prezzo può essere (" +
           TNumberRule::Decimal(rule.Least(), rule.Greatest(), rule.Decimals()).Allowed() + ").";
}

AnsiString TDatiPreventivo::BeyondRefusal(const TPriceBeyond& beyond, int now, int shown) {
    if (shown == now) return BeyondText(beyond) + " La valuta resta " + TOpzioni::GetCurrencyName(now) + ".";
    return BeyondText(beyond) + " La valuta del preventivo passa da " + TOpzioni::GetCurrencyName(shown) +
           " a " + TOpzioni::GetCurrencyName(now) + ".";
}

void TDatiPreventivo::HoldEveryPrice(int shown) {
    const auto beyond = BeyondColumn();
    if (!beyond) return;
    // The currencies in turn: the one shown before, the reference one, the
    // price's own, then the two the page offers. The first whose column
    // takes every price, as a change of the page's currency would convert
    // them, is the estimate's.
    const int candidates[] = {shown, CurrencyOf(Opzioni), beyond->From, CurrencyLire, CurrencyEuro};
    bool held = false;
    for (size_t i = 0; i < std::size(candidates) && !held; ++i) {
        const int c = candidates[i];
        // Past the two the estimate may be in, the price was not held.
        if (i == 2) unheld_ = beyond;
        if (c < 0 || c >= CurrencyCount || c == Currency || !Exchanged(Currency, c) ||
            FirstBeyond({&rows_}, Currency, c))
            continue;
        ConvertPrices(c);
        held = true;
    }
    if (!held) unheld_ = beyond;
    if (!quiet_)
        Application->MessageBox(BeyondRefusal(*beyond, Currency, shown), ApplicationTitle,
                                MB_OK | MB_ICONEXCLAMATION);
}

std::optional<TDatiPreventivo::TPriceBeyond> TDatiPreventivo::BeyondUnder(const TOpzioni& options) const {
    if (!Opzioni) return std::nullopt;
    // The build reads the program's options: they are the ones asked about
    // for the time of a quiet build on a copy, and then what they were.
    struct TOptionsFor {
        TOpzioni kept;
        explicit TOptionsFor(const TOpzioni& asked) : kept(*Opzioni) { *Opzioni = asked; }
        ~TOptionsFor() { *Opzioni = kept; }
    } asked(options);
    TDatiPreventivo trial(*this);
    trial.quiet_ = true;
    trial.BuildFromCells();
    return trial.unheld_;
}

std::optional<TDatiPreventivo::TPriceBeyond> TDatiPreventivo::ConvertPrices(int to) {
    const int from = Currency;
    // Every price is weighed before any changes.
    if (const auto beyond = FirstBeyond({&rows_}, from, to)) return beyond;
    if (Opzioni && from != to) {
        auto give = [&](TPriceOrigins& origins, const AnsiString& code, float& price) {
            const double exact = ExactPrice(origins, code, price, from, to);
            // No factor: the price keeps its number.
            const float given = ShownPrice(exact >= 0.0 ? exact : price, to);
            NoteOrigin(origins, code, price, from, given, to);
            price = given;
        };
        for (TRigaPreventivo& r : rows_) give(origins_, r.Code, r.UnitPrice);
        for (auto& [code, r] : drawn_) give(drawnOrigins_, code, r.UnitPrice);
    }
    Currency = static_cast<uint8_t>(to);
    return std::nullopt;
}

void TDatiPreventivo::Save(TStream& s, int32_t /*version*/) const {
    if (Project && Project->EstimateOutOfDate && Count() > 0) {
        // An estimate out of date is written as the next build will make
        // it, with what the person typed over it: on file it is current,
        // so that when read again the typed figures are told from the
        // drawing's. The build goes over the drawing as it stands: when
        // cells have come or gone since the grids' chains were made (drawn,
        // or put back by an undo), the chains are made afresh first, quietly
        // and without numbering, as the next step to the data would make
        // them. A drawing that does not analyse goes by its chains: read
        // again, it shows no estimate until it is mended, and the mending
        // marks the estimate out of date.
        const bool chained = Project->ChainsCurrent() || Project->ChainGrids(false);
        if (!chained || (Project->NetworkGrid->AllCellsDescribed(true) &&
                         Project->HeadEndGrid->AllCellsDescribed(true))) {
            TDatiPreventivo built(*this);
            built.quiet_ = true;
            built.BuildFromCells();
            built.WriteRows(s, built.LabourPosition);
            return;
        }
        // A component lacks its data: the drawing gives no estimate. The
        // rows as they stand, out of date, built again once every
        // component is described.
        WriteRows(s, -1);
        return;
    }
    WriteRows(s, LabourPosition);
}

void TDatiPreventivo::WriteRows(TStream& s, int32_t labourPosition) const {
    WriteU8(s, Currency);
    WriteI32(s, Count());
    if (Count() > 0) WriteI32(s, labourPosition);
    for (const TRigaPreventivo& r : rows_) {
        WriteF32(s, r.Quantity);
        WriteF32(s, r.UnitPrice);
        chunked::WriteString(s, r.Code, EstimateCodeSize);
        chunked::WriteString(s, r.Article, EstimateArticleSize);
        chunked::WriteString(s, r.Description, EstimateDescriptionSize);
        chunked::WriteString(s, r.Brand, EstimateBrandSize);
        chunked::WriteString(s, r.Unit, EstimateUnitSize);
        WriteF32(s, r.Minutes);
    }
    for (const AnsiString& n : Notes) chunked::WriteString(s, n, EstimateNotesSize);
}

void TDatiPreventivo::Load(TStream& s, int32_t version) {
    if (version < V20000) {
        // The old section 200 holds entries no version reads.
        const int32_t n = ReadI32(s);
        SkipBytes(s, int64_t(std::max(n, 0)) * OldEntryBytes);
        return;
    }
    ForgetDrawnFigures();
    // The prices read are their own origins.
    origins_.clear();
    drawnOrigins_.clear();
    Currency = ReadU8(s);
    referenceSeen_ = CurrencyOf(Opzioni);
    const int32_t n = ReadI32(s);
    // Each row takes at least 14 bytes: a count the stream cannot hold, or
    // one far beyond any estimate, is damage, refused before anything is
    // read for it.
    if (n > MaxLoadedEstimateRows || int64_t{n} * MinRowBytes > s.Size() - s.Position())
        throw EReadError("estimate row count");
    if (n > 0) LabourPosition = ReadI32(s);
    for (int32_t i = 0; i < n; ++i) {
        TRigaPreventivo r;
        r.Quantity = ReadF32(s);
        r.UnitPrice = ReadF32(s);
        r.Code = chunked::ReadString(s, EstimateCodeSize);
        r.Article = chunked::ReadString(s, EstimateArticleSize);
        r.Description = chunked::ReadString(s, EstimateDescriptionSize);
        r.Brand = chunked::ReadString(s, EstimateBrandSize);
        r.Unit = chunked::ReadString(s, EstimateUnitSize);
        r.Minutes = ReadF32(s);
        AddQuantity(FiguresOnly(r));
    }
    // The labour row is where "MANOP" stands: a position on file pointing at
    // another row (damage, or equal codes merged above it) would have the
    // page write the hours into a component's row.
    if (LabourPosition >= 0)
        if (const auto at = index_.find(LabourCode); at != index_.end())
            LabourPosition = static_cast<int32_t>(at->second);
    if (Project) Project->EstimateOutOfDate = n < 1 || LabourPosition < 0;
    for (AnsiString& text : Notes) text = chunked::ReadString(s, EstimateNotesSize);
}

void TDatiPreventivo::LoadOldRows(TStream& s, int32_t tag, int32_t /*version*/) {
    ForgetDrawnFigures();
    origins_.clear();
    drawnOrigins_.clear();
    LabourPosition = ReadI32(s);
    TRigaPreventivo r;
    r.Quantity = ReadF32(s);
    r.UnitPrice = ReadF32(s);
    r.Code = ReadRawText(s, OldCodeWidth);
    r.Description = ReadRawText(s, OldDescriptionWidth);
    r.Brand = ReadRawText(s, OldBrandWidth);
    r.Unit = ReadRawText(s, OldUnitWidth);
    SkipBytes(s, OldRowSpare);
    if (tag == TagEstimateRowsMinutes) r.Minutes = ReadF32(s);
    AddQuantity(FiguresOnly(r));
    if (Count() > MaxLoadedEstimateRows) throw EReadError("estimate row count");
    Currency = CurrencyEuro;
    referenceSeen_ = CurrencyOf(Opzioni);
    if (Project) Project->EstimateOutOfDate = false;
}

void TDatiPreventivo::LoadOldNotes(TStream& s, int width) {
    for (int i = 0; i < EstimateNotesCount; ++i) {
        if (i > 0) SkipBytes(s, 4);
        Notes[i] = ReadRawText(s, width);
    }
}

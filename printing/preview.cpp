/*
 * Drives the combined print of the print-options form. It decides which ticked documents would
 * draw anything, and it refuses a print where a ticked document or outlet table would come out
 * empty. It previews the chosen documents page by page and prints them in one printer job. Each
 * document number reaches its TStampa producer through PrintOptionsDocument, with flags read from
 * the form's check boxes by SchemeFlagsOf, AreaFlagsOf and ListFlagsOf. The preview lends its own
 * target to TStampa's Preview pointer only while it renders a page, and RunCombinedPrint shows the
 * options form again until a print happens or the form is closed another way.
 */
#include "printing/preview.h"

#include "core/globals.h"
#include "core/options.h"
#include "core/reporter.h"
#include "document/estimate_amounts.h"
#include "document/grid.h"
#include "document/project.h"
#include "platform/application.h"
#include "platform/printers.h"
#include "printing/calc_print_options.h"

namespace {

// With no options loaded the side is 0, which PrintScheme takes as no cap.
float MaxSide() { return Opzioni ? Opzioni->maxCellWidth : 0.0f; }

// The scheme flags a scheme document of the options draws with, -1 for none.
int32_t SchemeFlagsOf(const TDatiStampa& o, int32_t document) {
    const int32_t base = o.SchemeFlags();
    // The network scheme document also carries the head-end grid on its sheet when the same-sheet
    // box and the head end are both ticked.
    if (document == pdNetworkScheme) {
        if (!o.CSRete->Checked) return -1;
        return base | SchemeNetwork | (o.CSStessoFoglio->Checked && o.CSTesta->Checked ? SchemeHeadEnd : 0);
    }
    // With the same-sheet box and the network both ticked this document yields -1, since a ticked
    // head end already rides on the network's sheet.
    if (o.CSStessoFoglio->Checked && o.CSRete->Checked) return -1;
    return o.CSTesta->Checked ? base | SchemeHeadEnd : -1;
}

// The flags of the selected-area scheme that the network scheme document adds, -1 for none.
int32_t AreaFlagsOf(const TStampa& s, const TDatiStampa& o) {
    if (!o.CSArea->Checked) return -1;
    // Only a selected page captioned "Rete" takes the network grid; any other caption, or an empty
    // one when SelectedPage is unset, takes the head-end grid.
    const bool network = s.SelectedPage && s.SelectedPage() == "Rete";
    return o.SchemeFlags() | SchemeSelection | (network ? SchemeNetwork : SchemeHeadEnd);
}

// The list flags a material list document of the options draws with, -1 for none.
int32_t ListFlagsOf(const TDatiStampa& o, int32_t document) {
    const int32_t compressed = o.CCompresso->Checked ? ListCompressed : 0;
    if (document == pdNetworkList) {
        if (!o.CMRete->Checked) return -1;
        return compressed | ListNetwork | (o.CMUnite->Checked && o.CMTesta->Checked ? ListHeadEnd : 0);
    }
    // Joined lists put a ticked head end into the network list, so its own list document yields -1
    // then, as it does when the head end is unticked.
    if ((o.CMUnite->Checked && o.CMRete->Checked) || !o.CMTesta->Checked) return -1;
    return compressed | ListHeadEnd;
}

bool SchemeDraws(const TStampa& s, int32_t flags) {
    TSchemeArea area;
    // Flags of -1 short-circuit before SchemeArea is asked.
    return flags >= 0 && s.SchemeArea(flags, area);
}

}  // namespace

// Whether a document number would put anything on paper with the form as it stands; the refusal
// checks and PrintChosenDocuments go by this.
bool DocumentDraws(const TStampa& s, const TDatiStampa& o, int32_t document) {
    const TProgetto* project = s.Project;
    const bool network = project && project->NetworkGrid;
    switch (document) {
    case pdCover: return o.CoverKind() >= 0;
    case pdDeclaration:
    case pdEstimate:
    case pdSpecification: return true;
    case pdNetworkScheme:
        // Either scheme drawing is enough, because PrintOptionsDocument prints the network scheme
        // and then the selected-area scheme under this one number.
        return SchemeDraws(s, SchemeFlagsOf(o, document)) || SchemeDraws(s, AreaFlagsOf(s, o));
    case pdHeadEndScheme: return SchemeDraws(s, SchemeFlagsOf(o, document));
    case pdNetworkList:
    case pdHeadEndList: return ListFlagsOf(o, document) >= 0 && s.ListHasGrid(ListFlagsOf(o, document));
    case pdSignalLimits:
        return network && s.NetworkTablesShown() && (o.CMinMaxTesta->Checked || o.CMinMaxPrese->Checked);
    case pdSeparations: return network && s.NetworkTablesShown() && o.CSepPrese->Checked;
    case pdChannels:
        return network && project->HeadEndGrid && s.ChannelTablesShown() &&
               (o.CCanaliTesta->Checked || o.CCanaliPrese->Checked);
    case pdMastReport: return project && project->Mast;  // without data it says so
    case pdLightningReport: return project && project->Lightning;
    default: return false;
    }
}

TSelectionOffer SelectionOffer(const TStampa& s) {
    auto page = [&s](const char* caption) { return s.FindPage && s.FindPage(caption); };
    TPrintMenuContext menu;
    menu.NetworkPage = page("Rete");
    menu.HeadEndPage = page("Testa");
    menu.EstimatePage = page("Preventivo");
    menu.NetworkCalculationPage = s.NetworkTablesShown();
    menu.ChannelCalculationPage = s.ChannelTablesShown();
    menu.Step = s.Project ? s.Project->Step : 1;
    menu.SelectedPage = s.SelectedPage ? s.SelectedPage() : AnsiString();
    // Without a selection callback the rectangle has its right and bottom edges before its left
    // and top edges, so no square counts as selected.
    menu.Selection = s.DrawSelection ? s.DrawSelection() : TCellRect{0, 0, -1, -1};
    menu.Content = s.Content();
    TSelectionOffer offer;
    offer.Menu = PrintItemsState(menu);
    offer.NetworkTables = menu.NetworkCalculationPage;
    offer.ChannelTables = menu.ChannelCalculationPage;
    // The outlet count is found by walking the network grid's outlet chain.
    if (s.Project && s.Project->NetworkGrid)
        for (const TCella* o = s.Project->NetworkGrid->FirstOutlet; o; o = o->NextOutlet) ++offer.Outlets;
    return offer;
}

std::vector<AnsiString> DocumentsPrintingNothing(const TStampa& s, const TDatiStampa& o) {
    bool printing = false;
    // This pass only learns whether any chosen document draws; it stops at the first one that
    // does.
    for (int32_t d = 1; d <= PrintDocumentLast && !printing; ++d)
        printing = o.Chosen(d) && DocumentDraws(s, o, d);
    const struct {
        const TCheckBox* box;
        int32_t first, last;
    } documents[] = {
        {o.CSchemi, pdNetworkScheme, pdHeadEndScheme},
        {o.CMateriale, pdNetworkList, pdHeadEndList},
        {o.CCalcoli, pdSignalLimits, pdChannels},
    };
    std::vector<AnsiString> named;
    for (const auto& doc : documents) {
        if (!doc.box->Checked) continue;
        bool chosen = false, draws = false;
        for (int32_t d = doc.first; d <= doc.last; ++d) {
            chosen = chosen || o.Chosen(d);
            draws = draws || (o.Chosen(d) && DocumentDraws(s, o, d));
        }
        // A ticked group is named when none of its documents is chosen, or when its chosen ones
        // draw nothing while another document prints. When nothing prints at all, the group is
        // left unnamed here and the caller's "Nessun documento" message covers it.
        if (!chosen || (!draws && printing)) named.push_back(doc.box->Caption.Get());
    }
    return named;
}

AnsiString PrintingNothingMessage(const std::vector<AnsiString>& documents) {
    // An empty message is what the caller reads as no refusal.
    if (documents.empty()) return AnsiString();
    if (documents.size() == 1)
        return "Il documento \"" + documents[0] +
               "\" è spuntato, ma con le scelte della sua scheda non ha nulla da stampare.";
    return "I documenti " + QuotedNames(documents) +
           " sono spuntati, ma con le scelte delle loro schede non hanno nulla da stampare.";
}

int32_t PrintOptionsDocument(TStampa& s, const TDatiStampa& o, int32_t document, int32_t page) {
    // RTutte picks every outlet of the chain instead of the ones selected in LPrese.
    const bool all = o.RTutte->Checked;
    switch (document) {
    case pdCover: return o.CoverKind() >= 0 ? s.PrintCoverPage(o.CoverKind(), page) : -1;
    case pdDeclaration: return s.PrintDeclaration(o.Declaration(), page);
    case pdNetworkScheme: {
        // Both scheme prints take one page each. The result is -1 only when neither prints and 0
        // otherwise, so the preview never counts more than one page for this document.
        int32_t result = -1;
        const int32_t flags = SchemeFlagsOf(o, document);
        if (flags >= 0) result = s.PrintScheme(flags, MaxSide(), page);
        const int32_t area = AreaFlagsOf(s, o);
        if (area >= 0) {
            const int32_t drawn = s.PrintScheme(area, MaxSide(), page);
            if (result < 0) result = drawn;
        }
        return result < 0 ? -1 : 0;
    }
    case pdHeadEndScheme: {
        const int32_t flags = SchemeFlagsOf(o, document);
        return flags >= 0 ? (s.PrintScheme(flags, MaxSide(), page) < 0 ? -1 : 0) : -1;
    }
    case pdMastReport: return s.PrintMastReport(o.CErrori->Checked, page);
    case pdLightningReport: return s.PrintLightningReport(page);
    case pdNetworkList:
    case pdHeadEndList: {
        const int32_t flags = ListFlagsOf(o, document);
        return flags >= 0 ? s.PrintComponentList(flags, page) : -1;
    }
    case pdEstimate:
    case pdSpecification:
        // The estimate is rebuilt before every print or preview page; the specification prints
        // that same estimate with priced false.
        if (s.EstimatePage) s.EstimatePage->BuildEstimate();
        return s.PrintEstimate(document == pdEstimate, page);
    case pdSignalLimits:
        return s.PrintSignalLimits(o.CMinMaxTesta->Checked, o.CMinMaxPrese->Checked, all, o.LPrese, page);
    case pdSeparations: return s.PrintOutletSeparations(o.CSepPrese->Checked, all, o.LPrese, page);
    case pdChannels:
        return s.PrintChannelTable(o.CCanaliTesta->Checked, o.CCanaliPrese->Checked, all, o.LPrese, page);
    default: return -1;
    }
}

TFAnteprima::TFAnteprima(TComponent* owner) : TForm(owner) {
    Caption = AnsiString(ApplicationTitle) + " - Anteprima";
    WindowState = wsMaximized;
    Width = 800;
    Height = 600;
    OnShow = Handler(this, &TFAnteprima::StartPreview);
    auto button = [this](const char* caption, void (TFAnteprima::*click)(TObject*)) {
        TButton* b = MakeControl<TButton>(this, this, 8, 8, 75, 25);
        b->Caption = caption;
        b->OnClick = Handler(this, click);
        return b;
    };
    BIndietro = button("<< Indietro", &TFAnteprima::PreviousClick);
    BAvanti = button("Avanti >>", &TFAnteprima::NextClick);
    BEsci = button("Esci", &TFAnteprima::ExitClick);
    BStampa = button("Stampa", &TFAnteprima::PrintClick);
    Immagine = MakeControl<TImage>(this, this, 2, 2, 100, 100);
}

void TFAnteprima::StartPreview(TObject*) {
    BIndietro->SetBounds(8, 8, 75, 25);
    BAvanti->SetBounds(BIndietro->Left + 75 + 8, 8, 75, 25);
    BEsci->SetBounds(ClientWidth - 75 - 8, 8, 75, 25);
    BStampa->SetBounds(BEsci->Left - 8 - 75, 8, 75, 25);
    // Counts holds the pages known per document: 1 for each chosen one and 0 otherwise. RenderPage
    // may raise a report's count as it finds further pages.
    for (int32_t d = 1; d <= PrintDocumentLast; ++d) Counts[d] = Options && Options->Chosen(d) ? 1 : 0;
    int32_t last = 0;
    Next[0] = -1;
    // Next chains the chosen documents from Next[0], and -1 ends the chain. For example, with 2
    // and 5 chosen, Next[0]=2, Next[2]=5 and Next[5]=-1.
    for (int32_t d = 1; d <= PrintDocumentLast; ++d) {
        Next[d] = -1;
        if (!Counts[d]) continue;
        Next[last] = d;
        last = d;
    }
    int32_t before = -1;
    for (int32_t d = 1; d <= PrintDocumentLast; ++d) {
        Prev[d] = before;
        if (Counts[d]) before = d;
    }
    // Prev of an unchosen document is never read; a chosen one's is the
    // nearest chosen document before it.
    Document = 0;
    // Document 0 at page 0, with Counts[0] at 0, makes the first forward step land on page 1 of
    // the first chosen document.
    Page = 0;
    Counts[0] = 0;
    if (Next[0] == -1) {
        // With no chosen document the form closes at once with mrOk, the result that lets the
        // caller print.
        ModalResult = mrOk;
        return;
    }
    RenderPage(+1);
}

void TFAnteprima::RenderPage(int32_t direction) {
    TPrinter* printer = Printer();
    printer->Title = PrintJobTitle;
    printer->Orientation = poPortrait;
    if (direction > 0) {
        // Forward from a document's last known page goes to page 1 of the next chosen document.
        if (Counts[Document] <= Page) {
            Document = Next[Document];
            Page = 1;
        } else {
            ++Page;
        }
    } else {
        // Back from page 1 goes to the previous chosen document's last known page. With none
        // before it, Document would become -1, which the disabled back button keeps from
        // happening.
        if (Page < 2) {
            Document = Prev[Document];
            Page = Document > 0 ? Counts[Document] : 0;
        } else {
            --Page;
        }
    }
    if (Document > 0 && Stampa && Options) {
        target_.ClientWidth = ClientWidth;
        target_.ClientHeight = ClientHeight;
        target_.Bitmap = Immagine->Picture->Bitmap;
        TPreviewTarget* saved = Stampa->Preview;
        // The producers draw through Stampa->Preview, so it points at this form's target only
        // while the page is produced.
        Stampa->Preview = &target_;
        // A page that draws nothing stays white: the layout cleared it.
        Stampa->GetPageLayout(DocCover, Page);
        const int32_t result = PrintOptionsDocument(*Stampa, *Options, Document, Page);
        Stampa->Preview = saved;
        // From pdMastReport on, a result of 1 on the last known page adds a page, so these counts
        // grow as the reader moves forward. For example, pages 1 and 2 each return 1 and page 3
        // returns 0, so the count ends at 3. Other documents keep a count of one.
        if (Document >= pdMastReport && result > 0 && Counts[Document] == Page) ++Counts[Document];
        Immagine->SetBounds(target_.Image.Left, target_.Image.Top, target_.Image.Width(),
                            target_.Image.Height());
        Immagine->Invalidate();
    }
    // Prev and Next entries of -1 fail the tests against 0, which disables the buttons at either
    // end of the chain.
    BIndietro->Enabled = Page >= 2 || (Document > 0 && Prev[Document] > 0);
    BAvanti->Enabled = (Document > 0 && Counts[Document] > Page) || (Document >= 0 && Next[Document] > 0);
}

void TFAnteprima::PreviousClick(TObject*) { RenderPage(-1); }
void TFAnteprima::NextClick(TObject*) { RenderPage(+1); }
// Any result but mrOk sends the caller back to the options form without printing.
void TFAnteprima::ExitClick(TObject*) { ModalResult = 6; }
void TFAnteprima::PrintClick(TObject*) { ModalResult = mrOk; }

bool PrintChosenDocuments(TStampa& stampa, const TDatiStampa& options) {
    auto printed = [&](int32_t d) { return options.Chosen(d) && DocumentDraws(stampa, options, d); };
    int32_t first = 0;
    for (int32_t d = 1; d <= PrintDocumentLast && !first; ++d)
        if (printed(d)) first = d;
    // No job is started when no chosen document draws.
    if (!first) return false;
    TPrinterOrientation orientation = poPortrait;
    // The single job takes the first printed document's orientation. For the network scheme
    // document whose own scheme draws nothing, the selected-area flags decide it.
    if (first == pdNetworkScheme || first == pdHeadEndScheme) {
        int32_t flags = SchemeFlagsOf(options, first);
        if (!SchemeDraws(stampa, flags)) flags = AreaFlagsOf(stampa, options);
        orientation = stampa.SchemeOrientation(flags);
    }
    Printer()->Copies = options.Copies();
    // An empty document name gives the project's file name alone, since the job holds several
    // documents.
    Printer()->FileName = stampa.OutputFileName("");
    stampa.PrintJob(
        [&] {
            for (int32_t d = 1; d <= PrintDocumentLast; ++d)
                if (printed(d)) PrintOptionsDocument(stampa, options, d, 0);
        },
        orientation);
    return true;
}

void RunCombinedPrint(TStampa& stampa, TDatiStampa& options, TFAnteprima& preview) {
    // The outlet list is refilled in the order of the network's outlet chain, the same chain that
    // SelectionOffer counts.
    options.LPrese->Items->Clear();
    if (stampa.Project && stampa.Project->NetworkGrid)
        for (TCella* o = stampa.Project->NetworkGrid->FirstOutlet; o; o = o->NextOutlet)
            options.LPrese->Items->Add(o->GetShortCode());
    preview.Stampa = &stampa;
    preview.Options = &options;
    options.SelectedPage = stampa.SelectedPage ? stampa.SelectedPage() : AnsiString();
    options.Selection = stampa.DrawSelection ? stampa.DrawSelection() : TCellRect{};
    // Nothing prints while a ticked document would come out with nothing.
    auto anything = [&] {
        // The refusal joins the empty-document message with the outlet-table message, one per
        // line, when calculations are ticked.
        AnsiString refusal = PrintingNothingMessage(DocumentsPrintingNothing(stampa, options));
        if (options.CCalcoli->Checked) {
            const AnsiString tables = OutletTablesMessage(
                OutletTablesWithoutOutlets({options.CMinMaxPrese, options.CSepPrese, options.CCanaliPrese},
                                           options.RTutte->Checked, options.LPrese));
            if (!tables.empty()) refusal += (refusal.empty() ? "" : "\n") + tables;
        }
        if (!refusal.empty()) {
            Application->MessageBox(refusal, ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        for (int32_t d = 1; d <= PrintDocumentLast; ++d)
            if (options.Chosen(d) && DocumentDraws(stampa, options, d)) return true;
        Application->MessageBox("Nessun documento selezionato per la stampa.", ApplicationTitle,
                                MB_OK | MB_ICONEXCLAMATION);
        return false;
    };
    options.Offer(SelectionOffer(stampa));
    options.ShowReportData(stampa.Project);
    // Result 6 opens the preview and mrOk prints directly, and each of these first stores the
    // report data. A refused check or a preview closed without mrOk shows the form again, and any
    // other result returns without printing.
    for (;;) {
        const int result = options.ShowModal();
        // The reports print the notes and norms as typed; "Annulla" drops them.
        if (result == 6 || result == mrOk) options.StoreReportData(stampa.Project);
        if (result == 6) {
            if (!anything()) continue;
            if (preview.ShowModal() != mrOk) continue;
            PrintChosenDocuments(stampa, options);
            return;
        }
        if (result != mrOk) return;
        if (!anything()) continue;
        PrintChosenDocuments(stampa, options);
        return;
    }
}

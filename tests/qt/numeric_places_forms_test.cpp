// Every numeric place of the program's forms and main-window pages, walked
// with real keys (numeric_places_walk.h): the program is started, a
// building designed, and each form or page is opened as a person opens it,
// from the menus, the tabs and the buttons. The places of each are the
// ones it lists itself, so a place a form gains later is walked with no
// new test; a place that says neither text nor number fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/estimate_page.h"
#include "app/lightning_pages.h"
#include "app/mast_page.h"
#include "autodesign/wizard.h"
#include "support/custom_cells.h"
#include "cells/filters.h"
#include "dialogs/codes_palette.h"
#include "dialogs/custom_editor.h"
#include "dialogs/customer_data.h"
#include "dialogs/installer_data.h"
#include "dialogs/library_manager.h"
#include "dialogs/mast_sizing.h"
#include "dialogs/options_form.h"
#include "dialogs/price_list.h"
#include "dialogs/scheme_size.h"
#include "document/project.h"
#include "printing/print_options.h"
#include "qt/designed_project.h"
#include "qt/numeric_places_walk.h"
#include "qt/qt_test_support.h"
#include "qt/splitter_editor.h"

using qttest::Settle;
using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

// The form of that kind in front, if one is.
template <class TKind>
TKind* InFront() {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* f = dynamic_cast<TKind*>(Screen->Forms(i)); f && qttest::InFront(f)) return f;
    return nullptr;
}

// The places of a form that lie on one of its panels (a page of the main
// window).
std::vector<TNumericPlace> PlacesOn(TCustomForm& form, TWinControl* panel) {
    std::vector<TNumericPlace> on;
    for (const TNumericPlace& place : form.NumericPlaces()) {
        TWinControl* control = place.Edit ? static_cast<TWinControl*>(place.Edit) : place.Grid;
        if (panel->ContainsControl(control)) on.push_back(place);
    }
    return on;
}

// Checks the declarations of a form and walks the places given: a form or
// page that holds figures must show some, one of text only is walked only
// once a place of it holds a number. The person works in the form's
// window: it is the active one (after a modal form or a message box the
// offscreen platform may name none).
void Walk(TCustomForm& form, const std::string& name, const std::vector<TNumericPlace>& places, bool figures,
          TControl* ok) {
    QWidget* window = WindowOf(&form);
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(qttest::WaitUntil([&] { return QApplication::activeWindow() == window; })) << name;
    Settle();
    qttest::ExpectEveryPlaceDeclared(form, name);
    if (figures || !places.empty()) qttest::WalkNumericPlaces(form, name, places, ok);
}

// A modal form of that kind, opened by open (a menu item's click, a press
// on a button); body walks it and closes it. Past the body the form must
// be closing, else the test closes it and fails.
template <class TKind>
void WalkModal(const std::string& name, const std::function<void()>& open, const std::function<void(TKind&)>& body) {
    bool walked = false;
    qttest::WhenShown(
        name, [] { return InFront<TKind>() != nullptr; },
        [&] {
            TKind& form = *InFront<TKind>();
            walked = true;
            body(form);
            if (form.ModalResult.Get() != mrNone) return;
            ADD_FAILURE() << name << " stayed open";
            form.ModalResult = mrCancel;
        });
    open();
    Settle();
    EXPECT_TRUE(walked) << name << " was not shown";
}

// The body of a modal form's walk: its places walked, "Ok" pressed on each
// refusal where it has one, then close.
template <class TKind>
std::function<void(TKind&)> WalkedThen(const std::string& name, TButton* TKind::*ok,
                                       std::function<void(TKind&)> close, bool figures = true) {
    return [=](TKind& f) {
        Walk(f, name, f.NumericPlaces(), figures, ok ? f.*ok : nullptr);
        close(f);
    };
}

// A press on a button of a form.
void Press(TControl* button) {
    QWidget* widget = WidgetOf(button);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A menu of the main window opened and one of its items chosen.
void Choose(TMenuItem* menu, TMenuItem* item) {
    menu->Click();
    ASSERT_TRUE(item->Visible && item->Enabled) << item->Caption.Get();
    item->Click();
}

// A click on a tab of a tab control.
void ClickTab(TTabControl* tabs, int index) {
    const TRect r = tabs->TabRect(index);
    QTest::mouseClick(WidgetOf(tabs), Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    Settle();
}

// A page of the main window chosen with a click on its tab.
void SelectPage(TAntenne& main, const char* caption) {
    int index = -1;
    for (int i = 0; i < main.TabControl->Tabs->Count(); ++i)
        if (main.TabControl->Tabs->Strings(i) == caption) index = i;
    ASSERT_GE(index, 0) << caption;
    ClickTab(main.TabControl, index);
    ASSERT_TRUE(qttest::WaitUntil([&] { return main.IsPageSelected(caption); })) << caption;
    Settle();
}

// A page of the main window, chosen and walked.
void WalkPage(TAntenne& main, const char* caption, TWinControl* page, bool figures = true) {
    SelectPage(main, caption);
    Walk(main, caption, PlacesOn(main, page), figures, nullptr);
}

// The step of the design the main window is at: 1 drawing, 2 calculations.
void AtStep(TAntenne& main, int step) {
    if (main.CurrentProject->Step == step) return;
    main.CurrentProject->Step = step;
    main.RebuildPages();
    Settle();
}

struct TOpener {
    const char* name;
    std::function<void(TAntenne&)> walk;
};

const TOpener Openers[] = {
    {"Preventivo", [](TAntenne& m) { WalkPage(m, PagePreventivo, m.EstimatePage); }},
    // The price list opens on a click on the estimate's last row.
    {"Listino componenti",
     [](TAntenne& m) {
         SelectPage(m, PagePreventivo);
         TStringGrid* grid = m.EstimatePage->GridPreventivo;
         WalkModal<TDatiListino>(
             "Listino componenti",
             [grid] {
                 // Scrolled down to the last row, as a person scrolls.
                 grid->TopRow = std::max(grid->FixedRows.Get(), grid->RowCount - grid->VisibleRowCount());
                 Settle();
                 const TRect cell = grid->CellRect(1, grid->RowCount - 1);
                 QTest::mouseClick(WidgetOf(grid), Qt::LeftButton, {},
                                   QPoint(cell.Left + 4, (cell.Top + cell.Bottom) / 2));
             },
             WalkedThen<TDatiListino>("Listino componenti", &TDatiListino::BOk,
                                      [](auto& f) { Press(f.BAnnulla); }));
     }},
    {"Sostegno", [](TAntenne& m) { WalkPage(m, PageSostegno, m.MastPage); }},
    {"Dimensionamento sostegno",
     [](TAntenne& m) {
         WalkModal<TDatiAutSost>(
             "Dimensionamento sostegno", [&m] { Choose(m.Speciali1, m.DetAutSost); },
             WalkedThen<TDatiAutSost>("Dimensionamento sostegno", &TDatiAutSost::ButtonOk, [](auto& f) { Press(f.ButtonAnnulla); }));
     }},
    {"Fulmini 81.1", [](TAntenne& m) { WalkPage(m, PageFulmini811, m.Lightning811Page); }},
    {"Fulmini 81.10-2", [](TAntenne& m) { WalkPage(m, PageFulmini8110, m.Lightning8110Page); }},
    {"Opzioni",
     [](TAntenne& m) {
         // Each page of the form's tabs, chosen with a click on its tab.
         WalkModal<TDatiOpzioni>(
             "Opzioni", [&m] { Choose(m.Visualizza1, m.MOpzioni); },
             [](TDatiOpzioni& f) {
                 for (int i = 0; i < f.Pagine->PageCount(); ++i) {
                     ClickTab(f.Pagine, i);
                     const std::string name = "Opzioni, " + f.Pagine->ActivePage.Get()->Caption.Get();
                     Walk(f, name, f.NumericPlaces(), i != 3, f.BOk);
                 }
                 Press(f.BAnnulla);
             });
     }},
    {"Autoprogetto",
     [](TAntenne& m) {
         // Page by page with "Avanti >>", up to the last, then "Annulla".
         WalkModal<TAutoProgetto>(
             "Autoprogetto", [&m] { Choose(m.Speciali1, m.Autoprogetto1); },
             [](TAutoProgetto& w) {
                 for (int shown = 0; shown < WizardPages; ++shown) {
                     const int page = w.VisiblePage();
                     Walk(w, "Autoprogetto, pagina " + std::to_string(page + 1), w.NumericPlaces(), false,
                          nullptr);
                     if (page == WizardPages - 1 || !w.Visible.Get()) break;
                     Press(w.BAvanti);
                     ASSERT_TRUE(qttest::WaitUntil([&] { return w.VisiblePage() != page; }))
                         << "Avanti >> stays on page " << page + 1;
                 }
                 Press(w.BAnnulla);
             });
     }},
    {"Dimensione schemi",
     [](TAntenne& m) {
         AtStep(m, 1);
         WalkModal<TDimensioneSchemi>(
             "Dimensione schemi", [&m] { Choose(m.Visualizza1, m.MDimensioneSchemi); },
             WalkedThen<TDimensioneSchemi>("Dimensione schemi", &TDimensioneSchemi::BOk, [](auto& f) { Press(f.BAnnulla); }));
         AtStep(m, 2);
     }},
    {"Dati progettuali",
     [](TAntenne& m) {
         WalkModal<TDatiCommittente>(
             "Dati progettuali", [&m] { Choose(m.File1, m.Daticommittente1); },
             WalkedThen<TDatiCommittente>("Dati progettuali", &TDatiCommittente::BOk, [](auto& f) { Press(f.BAnnulla); }, false));
     }},
    {"Personalizzazione",
     [](TAntenne& m) {
         WalkModal<TDatiIntestazione>(
             "Personalizzazione", [&m] { Choose(m.Visualizza1, m.Personalizzazione); },
             WalkedThen<TDatiIntestazione>("Personalizzazione", &TDatiIntestazione::BOk, [](auto& f) { Press(f.BAnnulla); }, false));
     }},
    {"Pannello codici",
     [](TAntenne& m) {
         AtStep(m, 1);
         SelectPage(m, PageRete);
         Walk(m, "Pannello codici", PlacesOn(m, m.CodesPanel), false, nullptr);
         AtStep(m, 2);
     }},
    {"Gestione librerie",
     [](TAntenne& m) {
         // The library chosen in its list with the keyboard, then its prices.
         WalkModal<TGestioneLibrerie>(
             "Gestione librerie", [&m] { Choose(m.Speciali1, m.GestioneLibrerie1); },
             [](TGestioneLibrerie& f) {
                 QWidget* list = WidgetOf(f.Libreria);
                 list->setFocus();
                 QTest::keyClick(list, Qt::Key_Down);
                 ASSERT_TRUE(qttest::WaitUntil([&] { return f.Grid->RowCount > 1; })) << "no library chosen";
                 Walk(f, "Gestione librerie", f.NumericPlaces(), true, nullptr);
                 Press(f.BChiudi);
             });
     }},
    {"Selezione di stampa",
     [](TAntenne& m) {
         WalkModal<TDatiStampa>(
             "Selezione di stampa", [&m] { Choose(m.Stampa2, m.SSelezione); },
             WalkedThen<TDatiStampa>("Selezione di stampa", nullptr, [](auto& f) { Press(f.BAnnulla); }));
     }},
    // The custom-component editor as its own test opens it; its size
    // dialog from its menu.
    {"Dimensioni componente personalizzato",
     [](TAntenne&) {
         TSplitterInEditor opened;
         TDatiCellaCustom& editor = opened.editor;
         qttest::WhenInFront(&editor, [&] {
             Walk(editor, "Definizione componente personalizzato", editor.NumericPlaces(), false, nullptr);
             WalkModal<TCambiaDimensioni>(
                 "Dimensioni componente personalizzato", [&] { editor.CambiaDimensioni1->Click(); },
                 WalkedThen<TCambiaDimensioni>("Dimensioni componente personalizzato", &TCambiaDimensioni::BOk, [](auto& f) { Press(f.BAnnulla); }));
             Press(editor.BAnnulla);
         });
         editor.ShowModal();
     }},
};

}  // namespace

TEST(QtNumericPlaces, EveryNumericPlaceOfEveryOtherFormAndPageRefusesWhatItCannotHold) {
    ScopedProgram program;
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    TAntenne& main = *qttest::StartDesigned(program, 2, 20);
    ASSERT_EQ(main.CurrentProject->Step, 2);
    for (const TOpener& opener : Openers) {
        SCOPED_TRACE(opener.name);
        opener.walk(main);
        Settle();
    }
}

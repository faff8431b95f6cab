// The declaration of conformity on the headless printer: its fixed text
// word for word, and the parts that the installer's data, the project and
// the norms and attachments chosen put in or leave out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "support/print_fixture.h"

namespace {

// The page's text as it reads: pieces of one line joined as drawn (a blank
// where one stands apart from the one before), lines joined by a blank,
// runs of blanks as one.
AnsiString Flow(const TRecordingEngine& page) {
    // The text is built in two passes. This first pass appends each drawn piece and puts a blank
    // before it when it starts on a new baseline, or more than one device unit away from where the
    // last piece ended. For example, a piece at x=100 that is 50 wide ends at 150. A next piece on
    // the same y at x=151 joins with no blank, and one at x=160 gets a blank.
    AnsiString all;
    // With y at -1, the first piece always counts as a new line, but the !all.empty() test keeps a
    // blank from going in before it.
    int y = -1, end = 0;
    for (const TPaintCall& t : TextCalls(page)) {
        if ((t.Points[0].y != y || std::abs(t.Points[0].x - end) > 1) && !all.empty()) all += ' ';
        y = t.Points[0].y;
        // The end of each piece is measured with the piece's own font, so pieces in different
        // fonts or sizes on one line still join or separate correctly.
        end = t.Points[0].x + TTextMetrics::Extent(t.State.Font, t.Text).cx;
        all += t.Text;
    }
    // This second pass folds each run of blanks into one. That is why a piece with 49 blanks
    // inside, like the committente's signature line, reads here as "ricevuta Data". A leading
    // blank is kept, because collapsed is empty when it arrives.
    AnsiString collapsed;
    for (char c : all)
        if (c != ' ' || collapsed.empty() || collapsed.back() != ' ') collapsed += c;
    return collapsed;
}

// The fixture fills in the installer and project fields that the declaration sentence draws from,
// and turns on the project and scheme attachments. Each test reaches the printout through
// Declaration() or its own Job.
class DeclarationTest : public PrintTest {
protected:
    DeclarationTest() {
        // The lambda returns installer by value each time the letterhead is asked for. Because of
        // that, a test that edits or resets installer after construction sees its change in the
        // printout.
        stampa.Letterhead = [this] { return installer; };
        installer.Firm = "Impianti Bianchi";
        installer.Street = "Via Po 3";
        installer.Postcode = "14100";
        installer.Locality = "Borgo";
        installer.Municipality = "Asti";
        installer.Province = "AT";
        installer.Telephone = "0141 1";
        installer.VatNumber = "0123";
        installer.ChamberProvince = "Asti";
        installer.ChamberNumber = "77";
        installer.CraftProvince = "Asti";
        installer.CraftNumber = "88";
        // Each filled entry can be found in the expected sentence of the first test. Entry 22
        // follows "esecutrice dell'", entry 23 follows "inteso come", and entry 24 follows "ad
        // uso".
        project.HeaderTexts[20] = "Mario Bianchi";
        project.HeaderTexts[22] = "Impianto TV centralizzato";
        project.HeaderTexts[23] = "nuovo";
        project.HeaderTexts[13] = "Torino";
        project.HeaderTexts[12] = "10100";
        project.HeaderTexts[14] = "TO";
        project.HeaderTexts[7] = "Via Verdi 2";
        project.HeaderTexts[15] = "Condominio Aurora";
        project.HeaderTexts[16] = "Via Verdi 2";
        project.HeaderTexts[17] = "Torino";
        project.HeaderTexts[24] = "civile abitazione";
        // These two attachments give the first two items under "Allegati:" in the whole-text test.
        // The certificate item prints whether or not any attachment is chosen.
        choices.Attachments[daProject] = true;
        choices.Attachments[daScheme] = true;
    }
    // Runs one print job and expects PrintDeclaration to return 0 and to fill exactly one page. It
    // then returns that page's text, flowed as described above.
    AnsiString Declaration() {
        const TPrintedDocument& doc = Job([&] { EXPECT_EQ(stampa.PrintDeclaration(choices, 0), 0); });
        EXPECT_EQ(doc.Pages.size(), 1u);
        return Flow(*doc.Pages[0]);
    }
    TLetterhead installer;
    TDeclarationChoices choices;
};

// Two norms are on, and the expected text shows them after "CEI" joined by " - ".
TEST_F(DeclarationTest, TheWholeTextWordForWord) {
    choices.Norms[dn12_43] = choices.Norms[dn81_1] = true;
    const AnsiString text = Declaration();
    const AnsiString expected =
        "DICHIARAZIONE DI CONFORMITA' DELL'IMPIANTO ALLA REGOLA D'ARTE "
        "Art.7 - DM 22/01/2008, n. 37 (GU n. 61 del 12/03/2008) "
        "Il sottoscritto Mario Bianchi, titolare e responsabile tecnico dell'impresa Impianti Bianchi "
        "operante nel "
        "settore impianti d'antenna con sede in Via Po 3 c.a.p. 14100 loc. Borgo comune Asti prov. AT tel. "
        "0141 1 "
        "partita IVA 0123, iscritta nel Registro delle Ditte (D.P.R. 07.12.1995 n. 581) della C.C.I.A.A. di "
        "Asti n. "
        "77, iscritta all'Albo Provinciale delle Imprese Artigiane (legge 8.8.1985, n. 443) di Asti n. 88, "
        "esecutrice dell'impianto TV centralizzato, inteso come nuovo, commissionato da Rossi Mario, "
        "installato nei "
        "locali siti nel comune di Torino c.a.p. 10100 prov. TO Via Verdi 2, di proprietà di Condominio "
        "Aurora, Via "
        "Verdi 2, Torino, in edificio adibito ad uso civile abitazione, "
        "DICHIARA "
        "sotto la propria responsabilità, che l'impianto è stato realizzato in modo conforme alla regola "
        "d'arte, "
        "secondo quanto previsto dall'art. 6, tenuto conto delle condizioni di esercizio e degli usi a cui è "
        "destinato l'edificio, avendo in particolare "
        "- rispettato il progetto redatto ai sensi dell'art.5; "
        "- seguito la normativa tecnica applicabile all'impiego CEI 12.43 - 81.1; "
        "- installato componenti e materiali costruiti a regola d'arte ed adatti al luogo di installazione "
        "(artt. 5 "
        "e 6); "
        "- controllato l'impianto ai fini della sicurezza e della funzionalità con esito positivo, avendo "
        "eseguito "
        "le verifiche richieste dalle norme e dalle disposizioni di legge. "
        "Allegati: "
        "- progetto ai sensi degli articoli 5 e 7; "
        "- schema di impianto realizzato; "
        "- copia del certificato di riconoscimento dei requisiti tecnico-professionali. "
        "DECLINA "
        "ogni responsabilità per sinistri a persone o a cose derivanti da manomissione dell'impianto da "
        "parte di "
        "terzi ovvero da carenze di manutenzione o riparazione. "
        "Il dichiarante Il responsabile tecnico Data "
        "AVVERTENZE PER IL COMMITTENTE: responsabilità del committente o del proprietario, art. 8 "
        "Il committente: firma per ricevuta Data";
    // The texts are compared in full, so any change in the fixed wording, punctuation or spacing
    // fails here.
    EXPECT_EQ(text, expected);
}

// Each case sets only the work description and looks for the words around it. The cases cover a
// description that begins with the word the sentence already carries, in either case and on its
// own or with more text after it. They also cover one that needs a colon and an empty one that
// leaves the writing line.
TEST_F(DeclarationTest, TheWorkDescriptionContinuesTheSentence) {
    struct Case {
        const char* description;
        const char* reads;
    };
    // clang-format off
    const Case cases[] = {
        {"Impianto TV centralizzato", "esecutrice dell'impianto TV centralizzato, inteso come"},
        {"impianto TV centralizzato", "esecutrice dell'impianto TV centralizzato, inteso come"},
        {"Antenna condominiale", "esecutrice dell'impianto: Antenna condominiale, inteso come"},
        {"", "esecutrice dell'impianto: ____________________, inteso come"},
        {"Impianto", "esecutrice dell'impianto , inteso come"},
        {"ImpiantoX", "esecutrice dell'impianto , inteso come"},
        {"Impianto è nuovo", "esecutrice dell'impianto è nuovo, inteso come"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Only entry 22 changes between cases. Everything else stays as the fixture set it, so ",
        // inteso come" always follows.
        project.HeaderTexts[22] = c.description;
        const AnsiString text = Declaration();
        // A substring search is used rather than equality, and the whole text is printed when it
        // fails so the sentence can be read.
        EXPECT_NE(text.find(c.reads), AnsiString::npos) << c.description << "\n" << text;
    }
}

// Each case edits the choices or the letterhead, then needs one text present and optionally one
// text absent. Afterwards both objects are put back.
TEST_F(DeclarationTest, NormsAttachmentsAndLocality) {
    struct Case {
        const char* what;
        std::function<void(TDeclarationChoices&, TLetterhead&)> set;
        const char* present;
        const char* absent;
    };
    // clang-format off
    const Case cases[] = {
        {"no norm", [](TDeclarationChoices&, TLetterhead&) {}, "applicabile all'impiego; - installato", "CEI"},
        {"other norms alone", [](TDeclarationChoices& c, TLetterhead&) { c.OtherNorms = "EN 50083"; },
         "applicabile all'impiego, EN 50083; -", "CEI"},
        {"every norm",
         [](TDeclarationChoices& c, TLetterhead&) {
             // With every norm on, the expected string fixes the printed order and the " - "
             // separators after a single "CEI".
             for (bool& n : c.Norms) n = true;
         },
         "all'impiego CEI 12.43 - 100.6 - 100.7 - 81.1 - 81.3 - 81.4 - 81.10-2;", nullptr},
        {"no locality", [](TDeclarationChoices&, TLetterhead& i) { i.Locality = ""; }, "c.a.p. 14100 comune Asti",
         " loc. "},
        {"no project",
         [](TDeclarationChoices& c, TLetterhead&) { c.Attachments[daProject] = false; },
         "avendo in particolare - seguito la normativa", "progetto"},
        {"no attachment",
         [](TDeclarationChoices& c, TLetterhead&) {
             // With no attachment chosen, the certificate item still follows "Allegati:" directly,
             // with nothing in between.
             for (bool& a : c.Attachments) a = false;
         },
         "Allegati: - copia del certificato di riconoscimento dei requisiti tecnico-professionali. DECLINA", nullptr},
        {"every attachment and both edits",
         [](TDeclarationChoices& c, TLetterhead&) {
             // Every fixed attachment prints first. The two free texts come after them as their
             // own "- ...;" items, and the certificate item comes last.
             for (bool& a : c.Attachments) a = true;
             c.OtherAttachments[0] = "foto";
             c.OtherAttachments[1] = "misure";
         },
         "Allegati: - progetto ai sensi degli articoli 5 e 7; - schema di impianto realizzato; - relazione con "
         "tipologie dei materiali utilizzati - calcolo del dimensionamento del sostegno del sistema di antenne; - "
         "calcolo protezione contro le scariche atmosferiche; - riferimento a dichiarazioni di conformità "
         "precedenti o parziali già esistenti; - foto; - misure; - copia del certificato",
         nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The choices and installer are copied before the edit and restored after the checks, so
        // no case leaks into the next one.
        TDeclarationChoices saved = choices;
        TLetterhead savedInstaller = installer;
        c.set(choices, installer);
        const AnsiString text = Declaration();
        EXPECT_NE(text.find(c.present), AnsiString::npos) << c.what << "\n" << text;
        if (c.absent) {
            // The absent check starts at "Il sottoscritto", so the heading lines are left out of
            // it. If that phrase were not found, find would return npos and substr would throw
            // std::out_of_range.
            const AnsiString afterHeading = text.substr(text.find("Il sottoscritto"));
            EXPECT_EQ(afterHeading.find(c.absent), AnsiString::npos) << c.what << "\n" << text;
        }
        choices = saved;
        installer = savedInstaller;
    }
}

// A text the sentence always carries, left empty (or blank), leaves a line
// to write it on by hand, never a gap between two commas; the texts the
// sentence carries only when filled stay out.
TEST_F(DeclarationTest, EmptyFieldsLeaveALineToWriteOn) {
    // The writing line is twenty underscores.
    const AnsiString line = "____________________";
    // Entry 12 is set to three blanks rather than cleared, to show that whitespace alone counts as
    // empty. Entries 14 and 22 keep their text, which is why "prov. TO" and "dell'impianto TV
    // centralizzato" stay.
    for (int index : {0, 7, 13, 15, 16, 17, 20, 23, 24}) project.HeaderTexts[index] = "";
    project.HeaderTexts[12] = "   ";
    // A default letterhead empties every installer field, so each one turns into a line. The
    // locality does not, because it prints only when filled, which is why " loc. " is missing
    // before " comune ".
    installer = TLetterhead{};
    const AnsiString text = Declaration();
    // The slice runs from "Il sottoscritto" up to but not including "DICHIARA ", so it ends with
    // the ", " that closes the sentence.
    const AnsiString sentence =
        text.substr(text.find("Il sottoscritto"), text.find("DICHIARA ") - text.find("Il sottoscritto"));
    const AnsiString expected =
        "Il sottoscritto " + line + ", titolare e responsabile tecnico dell'impresa " + line +
        " operante nel settore impianti d'antenna con sede in " + line + " c.a.p. " + line + " comune " +
        line + " prov. " + line + " tel. " + line + " partita IVA " + line +
        ", iscritta nel Registro delle Ditte (D.P.R. 07.12.1995 n. 581) della C.C.I.A.A. di " + line +
        " n. " + line +
        ", iscritta all'Albo Provinciale delle Imprese Artigiane (legge 8.8.1985, n. 443) di " + line +
        " n. " + line + ", esecutrice dell'impianto TV centralizzato, inteso come " + line +
        ", commissionato da " + line + ", installato nei locali siti nel comune di " + line + " c.a.p. " +
        line + " prov. TO " + line + ", di proprietà di " + line + ", " + line + ", " + line +
        ", in edificio adibito ad uso " + line + ", ";
    EXPECT_EQ(sentence, expected);
}

// P turns points into device units at 600 per 72 points, with integer division. For example,
// P(42)=350, P(60)=500, P(470)=3916 and P(80)=666. The heading is centred in a 470-point box that
// starts 60 points in, with its top 42 points down.
TEST_F(DeclarationTest, HeadingsAndSignatureAtTheirPoints) {
    // This test does not check PrintDeclaration's return value, unlike Declaration().
    const TPrintedDocument& doc = Job([&] { stampa.PrintDeclaration(choices, 0); });
    const TRecordingEngine& page = *doc.Pages[0];
    auto P = [](int points) { return points * 600 / 72; };
    const TPaintCall* heading =
        FindText(page, "DICHIARAZIONE DI CONFORMITA' DELL'IMPIANTO ALLA REGOLA D'ARTE");
    ASSERT_NE(heading, nullptr);
    const int width = TTextMetrics::Extent(heading->State.Font, heading->Text).cx;
    EXPECT_EQ(heading->Points[0], TPoint(P(60) + (P(470) - width) / 2, P(42)));
    EXPECT_EQ(heading->State.Font.Name, "Times New Roman");
    // Underlined end to end.
    bool underline = false;
    // The underline must run exactly the heading's measured width, 12 points below the heading's
    // top.
    for (const TPaintCall& l : page.CallsOf(TPaintOp::Line))
        underline |= l.Points[0] == TPoint(heading->Points[0].x, P(42) + P(12)) &&
                     l.Points[1] == TPoint(heading->Points[0].x + width, P(42) + P(12));
    EXPECT_TRUE(underline);
    const TPoint data = TextAt(page, "Data");
    const TPaintCall* declarant = FindText(page, "Il dichiarante");
    // "Data" starts 80 points in. "Il dichiarante" shares its baseline and ends exactly at 510
    // points.
    EXPECT_EQ(data.x, P(80));
    EXPECT_EQ(declarant->Points[0].y, data.y);
    EXPECT_EQ(declarant->Points[0].x + TTextMetrics::Extent(declarant->State.Font, declarant->Text).cx,
              P(510));
    // The committente's line is drawn as a single piece with 49 blanks inside. The declaration
    // carries no page number.
    EXPECT_NE(FindText(page, "Il committente: firma per ricevuta" + AnsiString(49, ' ') + "Data"), nullptr);
    EXPECT_EQ(FindText(page, "Pagina 1"), nullptr);
}

}  // namespace

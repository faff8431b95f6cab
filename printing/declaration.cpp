// The declaration of conformity: one page of fixed text into which the
// installer's data, the project's customer, building and work data, and the
// norms and attachments chosen are set. Positions are in points.
#include "core/globals.h"
#include "core/options.h"
#include "document/project.h"
#include "platform/printers.h"
#include "platform/sysutils.h"
#include "platform/utf8.h"
#include "printing/documents.h"
#include "printing/paragraph.h"

namespace {

// Header texts of the project the declaration prints.
enum : int {
    // Each value indexes the project's HeaderTexts; only these entries are read by the
    // declaration.
    hCustomerName = 0,
    hAddress = 7,
    hNumber = 8,
    hStaircase = 9,
    hFloor = 10,
    hFlat = 11,
    hPostcode = 12,
    hMunicipality = 13,
    hProvince = 14,
    hOwnerName = 15,
    hOwnerAddress = 16,
    hOwnerTown = 17,
    hDeclarant = 20,
    hDescription = 22,
    hMeantAs = 23,
    hUse = 24,
};

// Layout in points, converted with Points where used: a 470-point column between the margins, and
// Step as the line pitch.
constexpr int32_t Left = 60;
constexpr int32_t Right = 530;
constexpr int32_t Width = Right - Left;
constexpr int32_t Top = 42;
constexpr int32_t Bottom = 720;
constexpr int32_t Step = 14;
// What stands for a field left empty: a line to write it on by hand, so that
// the signed page never reads "Il sottoscritto , titolare".
constexpr const char* FillByHand = "____________________";

// Labels follow the order of choices.Norms, and DeclarationNormCount bounds both.
const char* const NormNames[DeclarationNormCount] = {"12.43", "100.6", "100.7",  "81.1",
                                                     "81.3",  "81.4",  "81.10-2"};

}  // namespace

int32_t TStampa::PrintDeclaration(const TDeclarationChoices& choices, int32_t page) {
    PortraitPages(page);
    GetPageLayout(DocDeclaration, page);
    TPrintPage& pp = PrintPage;
    // The first document of a job uses the page already open and clears NewJob. Later documents
    // open a new page, but only when page is 0.
    if (pp.NewJob)
        pp.NewJob = 0;
    else if (page == 0)
        Printer()->NewPage();
    TCanvas* canvas = Canvas();
    auto P = [&](int32_t points) { return pp.Points(points); };
    canvas->Brush->Style = bsClear;
    canvas->Pen->Color = clBlack;
    canvas->Pen->Width = 1;
    // Without options the default document font is used.
    canvas->Font->Name = Opzioni ? Opzioni->declarationFont : AnsiString(DefaultDocumentFont);
    SetFont(11);

    // Without a Letterhead callback every installer field is empty, so each prints as a line to
    // fill by hand.
    const TLetterhead i = Letterhead ? Letterhead() : TLetterhead{};
    const AnsiString* t = Project ? Project->HeaderTexts : nullptr;
    // Without a project every header field reads empty.
    auto field = [&](int index) { return t ? t[index] : AnsiString(); };
    // The texts the sentence always carries: a line where they are empty.
    auto written = [](const AnsiString& text) { return Trim(text).empty() ? AnsiString(FillByHand) : text; };
    auto entry = [&](int index) { return written(field(index)); };

    const int32_t step = P(Step);
    int32_t y = P(Top);
    // A centred heading underlined from its left to its right end.
    auto heading = [&](const AnsiString& text) {
        const int32_t width = canvas->TextWidth(text);
        const int32_t x = P(Left) + (P(Width) - width) / 2;
        canvas->TextOut(x, y, text);
        canvas->MoveTo(x, y + P(12));
        canvas->LineTo(x + width, y + P(12));
    };
    int32_t left = P(Left);
    // y is handed to PrintParagraph, which moves it on past the lines it sets, so consecutive
    // paragraphs stack; wrapping stays within left..Right and above Bottom.
    auto paragraph = [&](const AnsiString& text) {
        int32_t x = left;
        PrintParagraph(canvas, text, TRect(left, y, P(Right), P(Bottom)), x, y, step);
    };
    // The dash is set at the margin and the text wraps indented by the dash's width; left is reset
    // so later paragraphs start at the margin.
    auto item = [&](const AnsiString& text) {
        const AnsiString dash = "- ";
        canvas->TextOut(P(Left), y, dash);
        left = P(Left) + canvas->TextWidth(dash);
        paragraph(text);
        left = P(Left);
    };

    heading("DICHIARAZIONE DI CONFORMITA' DELL'IMPIANTO ALLA REGOLA D'ARTE");
    SetFont(7);
    const AnsiString law = "Art.7 - DM 22/01/2008, n. 37 (GU n. 61 del 12/03/2008)";
    // The reference is set 14 points below the heading without moving y; y then jumps to Top + 48.
    canvas->TextOut(P(Left) + (P(Width) - canvas->TextWidth(law)) / 2, y + P(14), law);
    SetFont(11);
    y = P(Top + 48);

    AnsiString text = "Il sottoscritto " + entry(hDeclarant) +
                      ", titolare e responsabile tecnico dell'impresa " + written(i.Firm) +
                      " operante nel settore impianti d'antenna con sede in " + written(i.Street) +
                      " c.a.p. " + written(i.Postcode);
    // An empty locality is left out instead of getting a line.
    if (!i.Locality.empty()) text += " loc. " + i.Locality;
    text += " comune " + written(i.Municipality) + " prov. " + written(i.Province) + " tel. " +
            written(i.Telephone) + " partita IVA " + written(i.VatNumber) + ", ";
    text += "iscritta nel Registro delle Ditte (D.P.R. 07.12.1995 n. 581) della C.C.I.A.A. di " +
            written(i.ChamberProvince) + " n. " + written(i.ChamberNumber) + ", ";
    text += "iscritta all'Albo Provinciale delle Imprese Artigiane (legge 8.8.1985, n. 443) di " +
            written(i.CraftProvince) + " n. " + written(i.CraftNumber) + ", ";
    // A description that opens with the word "impianto" continues the sentence.
    const AnsiString description = field(hDescription);
    // The first 8 characters are compared, counted in characters through utf8. For "impianto TV
    // centralizzato" the text from character 9 is appended, giving "esecutrice dell'impianto TV
    // centralizzato"; anything else follows a colon, and an empty description gets a line.
    const AnsiString word = utf8::Mid(description, 0, 8);
    text += "esecutrice dell'impianto";
    if (word == "impianto" || word == "Impianto")
        text += " " + utf8::Mid(description, 9, utf8::Length(description));
    else
        text += ": " + written(description);
    text += ", inteso come " + entry(hMeantAs) + ", commissionato da " + entry(hCustomerName) +
            ", installato nei locali siti nel comune di " + entry(hMunicipality) + " c.a.p. " +
            entry(hPostcode) + " prov. " + entry(hProvince) + " " + entry(hAddress);
    const std::pair<int, const char*> parts[] = {
        {hNumber, " n. "}, {hStaircase, ", scala "}, {hFloor, ", piano "}, {hFlat, ", interno "}};
    // Address parts print only when filled, each with its prefix: number "5" and floor "2" add "
    // n. 5, piano 2".
    for (const auto& [index, prefix] : parts)
        if (!field(index).empty()) text += prefix + field(index);
    text += ", di proprietà di " + entry(hOwnerName) + ", " + entry(hOwnerAddress) + ", " +
            entry(hOwnerTown) + ", in edificio adibito ad uso " + entry(hUse) + ",";
    paragraph(text);

    y += step;
    heading("DICHIARA");
    y += step;
    paragraph(
        "sotto la propria responsabilità, che l'impianto è stato realizzato in modo conforme "
        "alla regola d'arte, secondo quanto previsto dall'art. 6, "
        "tenuto conto delle condizioni di esercizio e degli usi a cui è destinato l'edificio, "
        "avendo in particolare");
    y += step;

    const bool* a = choices.Attachments;
    if (a[daProject]) item("rispettato il progetto redatto ai sensi dell'art.5;");
    AnsiString norms;
    // Each ticked norm adds " - " and its name; substr(2) removes the leading separator's space
    // and dash before "CEI" is prefixed.
    for (int n = 0; n < DeclarationNormCount; ++n)
        if (choices.Norms[n]) norms += AnsiString(" - ") + NormNames[n];
    if (!norms.empty()) norms = " CEI " + norms.substr(2);
    // Other norms are appended after a comma even when no CEI norm is ticked.
    if (!choices.OtherNorms.empty()) norms += ", " + choices.OtherNorms;
    item("seguito la normativa tecnica applicabile all'impiego" + norms + ";");
    item(
        "installato componenti e materiali costruiti a regola d'arte ed adatti al luogo di installazione "
        "(artt. 5 e 6);");
    item(
        "controllato l'impianto ai fini della sicurezza e della funzionalità con esito positivo, "
        "avendo eseguito le verifiche richieste dalle norme e dalle disposizioni di legge.");

    y += step;
    canvas->TextOut(P(Left), y, "Allegati:");
    y += step;
    const std::pair<TDeclarationAttachment, const char*> attachments[] = {
        {daProject, "progetto ai sensi degli articoli 5 e 7;"},
        {daScheme, "schema di impianto realizzato;"},
        {daMaterials, "relazione con tipologie dei materiali utilizzati"},
        {daMast, "calcolo del dimensionamento del sostegno del sistema di antenne;"},
        {daLightning, "calcolo protezione contro le scariche atmosferiche;"},
        {daReferences, "riferimento a dichiarazioni di conformità precedenti o parziali già esistenti;"},
    };
    // Ticked attachments print in this fixed order, whatever the order of the boxes.
    for (const auto& [box, line] : attachments)
        if (a[box]) item(line);
    // Empty free-text attachments are skipped.
    for (const AnsiString& other : choices.OtherAttachments)
        if (!other.empty()) item(other + ";");
    // The certificate copy is always listed last, ticked or not.
    item("copia del certificato di riconoscimento dei requisiti tecnico-professionali.");

    y += step;
    heading("DECLINA");
    y += step;
    paragraph(
        "ogni responsabilità per sinistri a persone o a cose derivanti da manomissione dell'impianto "
        "da parte di terzi ovvero da carenze di manutenzione o riparazione.");
    y += step;
    const AnsiString declarant = "Il dichiarante", technician = "Il responsabile tecnico";
    // Three labels share one line: "Data" near the left margin, the technician centred, and the
    // declarant right-aligned 20 points in from the right margin.
    canvas->TextOut(P(Right - 20) - canvas->TextWidth(declarant), y, declarant);
    canvas->TextOut(P(Left) + (P(Width) - canvas->TextWidth(technician)) / 2, y, technician);
    canvas->TextOut(P(Left + 20), y, "Data");
    y += 4 * step;
    canvas->TextOut(
        P(Left), y,
        "AVVERTENZE PER IL COMMITTENTE: responsabilità del committente o del proprietario, art. 8");
    y += 2 * step;
    canvas->TextOut(P(Left + 20), y, "Il committente: firma per ricevuta" + AnsiString(49, ' ') + "Data");
    // The page is always reported as printed, since no step of this layout can stop the print.
    return 0;
}

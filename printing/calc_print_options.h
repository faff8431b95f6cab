#pragma once
// TInfoStampaCalcoli: which calculation tables to print (signal limits at
// the head-end terminal and at the outlets, separations between outlets,
// channels at the terminal and at the outlets) and for which outlets: all,
// or those selected in the list.
#include <initializer_list>
#include <vector>

#include "platform/forms.h"
#include "platform/stdctrls.h"

// The captions of the ticked outlet tables that the outlet choice leaves
// without a row: "Alcune" chosen with no outlet picked in the list.
std::vector<AnsiString> OutletTablesWithoutOutlets(std::initializer_list<const TCheckBox*> tables, bool all,
                                                   const TListBox* list);
// What the print says of those tables before anything prints; empty for none.
AnsiString OutletTablesMessage(const std::vector<AnsiString>& tables);

class TInfoStampaCalcoli : public TForm {
public:
    explicit TInfoStampaCalcoli(TComponent* owner = nullptr);

    void CTutteClick(TObject* Sender);
    void CAlcuneClick(TObject* Sender);
    void BOkClick(TObject* Sender);
    void BAnnullaClick(TObject* Sender);
    // Opens the form on "Tutte" with the list grey, each table greyed and
    // unticked when it would have nothing to show: the network's tables and
    // the channels' each without its calculation page, the outlets' without
    // an outlet, the separations without two.
    void Offer(bool networkTables, bool channelTables, int outlets);
    // True when at least one table box is ticked.
    bool AnyTable() const;
    // What stops the print before it asks for the printer, the form coming
    // back for a better choice: no table ticked, or ticked outlet tables
    // left without an outlet. Empty when the choice prints.
    AnsiString Refusal() const;

    TGroupBox* GRete;
    TCheckBox* CMinMaxTesta;
    TCheckBox* CMinMaxPrese;
    TCheckBox* CSepPrese;
    TGroupBox* GCanali;
    TCheckBox* CCanaliTesta;
    TCheckBox* CCanaliPrese;
    TGroupBox* GSelect;
    TRadioButton* CTutte;
    TRadioButton* CAlcune;
    TListBox* LPrese;
    TButton* BOk;
    TButton* BAnnulla;
};

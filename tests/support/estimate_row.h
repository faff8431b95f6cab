#pragma once
// A row of an estimate as a test writes it: code, article, quantity, unit
// price, and the description and unit when it has them.
#include "document/estimate.h"

inline TRigaPreventivo EstimateRow(const AnsiString& code, const AnsiString& article, float quantity,
                                   float unitPrice, const AnsiString& description = "",
                                   const AnsiString& unit = "") {
    return TRigaPreventivo{.Quantity = quantity, .UnitPrice = unitPrice, .Code = code, .Article = article,
                           .Description = description, .Unit = unit};
}

#pragma once

#include <optional>
#include <string>

namespace services {

/// One ad-revenue report for the attribution SDK: where the revenue came from (the ad SDK,
/// e.g. "mediation_sdk"), how much in which currency, and the network, ad unit and placement
/// when known (empty when not).
class AttributionAdRevenue {
public:
    explicit AttributionAdRevenue(std::string source) : source(std::move(source)) {}

    /// The revenue of the impression, in `currency` (an ISO code such as "USD").
    void setRevenue(double amount, std::string currency) {
        revenue = amount;
        this->currency = std::move(currency);
    }

    std::string source;
    /// Unset until setRevenue; a report without revenue is stored with none.
    std::optional<double> revenue;
    std::string currency;
    std::string adRevenueNetwork;
    std::string adRevenueUnit;
    std::string adRevenuePlacement;
};

}  // namespace services

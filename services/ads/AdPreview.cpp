#include "services/ads/AdPreview.h"

#include "engine/core/Log.h"
#include "services/ads/BannerStrip.h"
#include "services/ads/LocalAdNetwork.h"

namespace services {

bool AdPreview::Show(AdFormat format) {
    LocalAdNetwork* net = LocalAdNetwork::Instance();
    if (!net) return false;
    if (format == AdFormat::Banner) {
        if (!net->testBanner) net->testBanner = net->AttachBanner(net->ServeTestAd(format), {});
        net->SetBannerVisible(net->testBanner, net->visibleBanner() == nullptr);
        return true;
    }
    if (net->IsPresenting()) return false;
    LocalAdNetwork::PresentHandlers h;
    h.rewarded = [](const AdReward&) { engine::Log::Info("ad preview: reward earned"); };
    h.clicked = [] { engine::Log::Info("ad preview: clicked"); };
    net->Present(net->ServeTestAd(format), std::move(h));
    return true;
}

}  // namespace services

#pragma once
// Sound ids: the clip arrays follow this order.

enum AudioBgmTracking { Bgm_MainAudio = 0 };

enum AudioSfxTracking {
  Sfx_BoatMoving = 0,
  Sfx_Booster = 1,
  Sfx_ButtonClick = 2,
  Sfx_FillDone = 3,
  Sfx_FillNpc = 4,
  Sfx_Popup_Win = 5,
  Sfx_Popup_Fail = 6,
  Sfx_BoatImpact = 7,
  Sfx_Revive = 8,
  Sfx_Revived_Ads = 9,
};

-- LibRuntime: the game's hot-update module. It runs in its own sandboxed
-- interpreter after the content catalogue's digest check; the class
-- convention is in docs/runtime-module.md.
local Class = runtime.Class

-- The top of every hosted type's chain: the host sets Host to its component.
local RuntimeBehaviourImpl = Class {
  name = "Varnok3.RuntimeBehaviourImpl",
  fields = { Host = "object" },
}

-- The game configuration of the login answer.
local GameConfig = Class {
  name = "Varnok3Protocol.GameConfig",
  fields = { ConfigVersion = "int", Towers = "list", StartGold = "int", StartLives = "int" },
}

-- The player's data of the login answer.
local PlayerData = Class {
  name = "Varnok3Protocol.PlayerData",
  fields = { DataVersion = "int", Gems = "int", Stars = "table", Heroes = "list" },
}

local loaded = {}

function GameConfig.Init(text)
  loaded.config = runtime.FromJson(GameConfig, text)
end

function GameConfig.Current()
  return loaded.config
end

function GameConfig.Summary()
  local c = loaded.config
  if not c then return "no game configuration" end
  return string.format("%d towers, %d gold, %d lives", #c.Towers, c.StartGold, c.StartLives)
end

function PlayerData.Init(text)
  loaded.player = runtime.FromJson(PlayerData, text)
end

function PlayerData.Current()
  return loaded.player
end

function PlayerData.Summary()
  local p = loaded.player
  if not p then return "no player data" end
  local stars = 0
  for _, n in pairs(p.Stars) do
    if type(n) == "number" then stars = stars + n end
  end
  return string.format("%d gems, %d stars, %d heroes", p.Gems, stars, #p.Heroes)
end

-- The wallet on the start screen: a text that shows the player's gems and the
-- start gold, and counts gems that rewards add (HandleInt, bound to buttons).
local WalletLabel = Class {
  name = "Varnok3.Runtime.WalletLabel",
  base = RuntimeBehaviourImpl,
  fields = { label = "Text", format = "string", highlight = "object" },
  defaults = { format = "{gems} gems, {gold} gold to start" },
}

function WalletLabel:Start()
  self:Refresh()
end

function WalletLabel:Refresh()
  local p, c = loaded.player, loaded.config
  local text = self.format
  text = string.gsub(text, "{gems}", tostring(p and p.Gems or 0))
  text = string.gsub(text, "{gold}", tostring(c and c.StartGold or 0))
  if self.label then self.label:SetText(text) end
end

-- A reward: the gems count up one a frame, and the highlight shows meanwhile.
function WalletLabel:HandleInt(gems)
  local p = loaded.player
  if not p or gems <= 0 then return end
  if self.highlight then self.highlight:SetActive(true) end
  self.Host:StartTask(function()
    for _ = 1, gems do
      p.Gems = p.Gems + 1
      self:Refresh()
      coroutine.yield(runtime.WaitFrames(1))
    end
    if self.highlight then self.highlight:SetActive(false) end
  end)
end

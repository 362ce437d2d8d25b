ardour {
	["type"]    = "dsp",
	name        = "Quarn Test Signal",
	category    = "Utility",
	license     = "MIT",
	author      = "Quarn",
	description = [[Replaces its input with noise that depends only on the transport position, so that two renders of one range hold the same signal.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

-- A sample in [-0.25, 0.25) from its position and channel alone (an integer hash: no state, no drift).
local function value (position, channel)
	local x = (position * 2 + channel) * 0x9E3779B1 + 0x7F4A7C15
	x = x ~ (x >> 15)
	x = (x * 0x2C1B3C6D) & 0xFFFFFFFF
	x = x ~ (x >> 12)
	return ((x & 0xFFFFFF) / 0x1000000 - 0.5) * 0.5
end

function dsp_run (ins, outs, n_samples)
	local rolling = Session:transport_rolling ()
	local start = Session:transport_sample ()
	for c = 1, #outs do
		local out = outs[c]:array ()
		for i = 1, n_samples do
			out[i] = rolling and value (start + i - 1, c) or 0
		end
	end
end

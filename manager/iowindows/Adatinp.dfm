object frmAdatInp: TfrmAdatInp
  Left = 260
  Top = 180
  BorderIcons = [biSystemMenu, biMinimize]
  Caption = 'ADAT Inputs'
  ClientHeight = 262
  ClientWidth = 322
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Arial'
  Font.Style = []
  Visible = False
  OnClose = FormClose
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnShow = FormShow
  object grpInput: TPanel
    Left = 0
    Top = 0
    Width = 322
    Height = 230
    Align = alTop
    BevelOuter = bvNone
    BorderWidth = 2
    TabOrder = 0
    object ScrollBox1: TScrollBox
      Left = 2
      Top = 2
      Width = 318
      Height = 226
      HorzScrollBar.Increment = 78
      VertScrollBar.Visible = False
      BorderStyle = bsNone
      Align = alClient
      TabOrder = 0
      object pnMeters: TPanel
        Left = 2
        Top = 6
        Width = 314
        Height = 185
        BevelOuter = bvNone
        TabOrder = 0
        object lbScale1: TLabel
          Left = 58
          Top = 0
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '0'
        end
        object lbScale2: TLabel
          Left = 58
          Top = 26
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-5'
        end
        object lbScale3: TLabel
          Left = 58
          Top = 53
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-10'
        end
        object lbScale4: TLabel
          Left = 58
          Top = 99
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-20'
        end
        object lbScale5: TLabel
          Left = 58
          Top = 133
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-30'
        end
        object lbScale6: TLabel
          Left = 58
          Top = 149
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-40'
        end
        object lbScale7: TLabel
          Left = 58
          Top = 162
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-60'
        end
        object lbScale8: TLabel
          Left = 58
          Top = 174
          Width = 21
          Height = 14
          AutoSize = False
          Caption = 'dB'
        end
        object lbScale9: TLabel
          Left = 136
          Top = 0
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '0'
        end
        object lbScale10: TLabel
          Left = 136
          Top = 26
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-5'
        end
        object lbScale11: TLabel
          Left = 136
          Top = 53
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-10'
        end
        object lbScale12: TLabel
          Left = 136
          Top = 99
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-20'
        end
        object lbScale13: TLabel
          Left = 136
          Top = 133
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-30'
        end
        object lbScale14: TLabel
          Left = 136
          Top = 149
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-40'
        end
        object lbScale15: TLabel
          Left = 136
          Top = 162
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-60'
        end
        object lbScale16: TLabel
          Left = 136
          Top = 174
          Width = 21
          Height = 14
          AutoSize = False
          Caption = 'dB'
        end
        object lbScale17: TLabel
          Left = 214
          Top = 0
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '0'
        end
        object lbScale18: TLabel
          Left = 214
          Top = 26
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-5'
        end
        object lbScale19: TLabel
          Left = 214
          Top = 53
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-10'
        end
        object lbScale20: TLabel
          Left = 214
          Top = 99
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-20'
        end
        object lbScale21: TLabel
          Left = 214
          Top = 133
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-30'
        end
        object lbScale22: TLabel
          Left = 214
          Top = 149
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-40'
        end
        object lbScale23: TLabel
          Left = 214
          Top = 162
          Width = 21
          Height = 14
          AutoSize = False
          Caption = '-60'
        end
        object lbScale24: TLabel
          Left = 214
          Top = 174
          Width = 21
          Height = 14
          AutoSize = False
          Caption = 'dB'
        end
        object lbScale25: TLabel
          Left = 292
          Top = 0
          Width = 22
          Height = 14
          AutoSize = False
          Caption = '0'
        end
        object lbScale26: TLabel
          Left = 292
          Top = 26
          Width = 22
          Height = 14
          AutoSize = False
          Caption = '-5'
        end
        object lbScale27: TLabel
          Left = 292
          Top = 53
          Width = 22
          Height = 14
          AutoSize = False
          Caption = '-10'
        end
        object lbScale28: TLabel
          Left = 292
          Top = 99
          Width = 22
          Height = 14
          AutoSize = False
          Caption = '-20'
        end
        object lbScale29: TLabel
          Left = 292
          Top = 133
          Width = 22
          Height = 14
          AutoSize = False
          Caption = '-30'
        end
        object lbScale30: TLabel
          Left = 292
          Top = 149
          Width = 22
          Height = 14
          AutoSize = False
          Caption = '-40'
        end
        object lbScale31: TLabel
          Left = 292
          Top = 162
          Width = 22
          Height = 14
          AutoSize = False
          Caption = '-60'
        end
        object lbScale32: TLabel
          Left = 292
          Top = 174
          Width = 22
          Height = 14
          AutoSize = False
          Caption = 'dB'
        end
        object pnMeter12: TPanel
          Left = 4
          Top = 0
          Width = 53
          Height = 185
          BevelOuter = bvLowered
          Color = clSilver
          TabOrder = 0
          object Meter1: TLevelMeter
            Left = 6
            Top = 6
            Width = 18
            Height = 163
            LumiHeight = 5
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerEnable = False
            TimerInterval = 40
            LevelMaxHold = 3000
          end
          object Meter2: TLevelMeter
            Left = 28
            Top = 6
            Width = 18
            Height = 163
            LumiHeight = 5
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerEnable = False
            TimerInterval = 40
            LevelMaxHold = 3000
          end
        end
        object pnMeter34: TPanel
          Left = 82
          Top = 0
          Width = 53
          Height = 185
          BevelOuter = bvLowered
          Color = clSilver
          TabOrder = 1
          object Meter3: TLevelMeter
            Left = 6
            Top = 6
            Width = 18
            Height = 163
            LumiHeight = 5
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerEnable = False
            TimerInterval = 40
            LevelMaxHold = 3000
          end
          object Meter4: TLevelMeter
            Left = 28
            Top = 6
            Width = 18
            Height = 163
            LumiHeight = 5
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerEnable = False
            TimerInterval = 40
            LevelMaxHold = 3000
          end
        end
        object pnMeter56: TPanel
          Left = 160
          Top = 0
          Width = 53
          Height = 185
          BevelOuter = bvLowered
          Color = clSilver
          TabOrder = 2
          object Meter5: TLevelMeter
            Left = 6
            Top = 6
            Width = 18
            Height = 163
            LumiHeight = 5
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerEnable = False
            TimerInterval = 40
            LevelMaxHold = 3000
          end
          object Meter6: TLevelMeter
            Left = 28
            Top = 6
            Width = 18
            Height = 163
            LumiHeight = 5
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerEnable = False
            TimerInterval = 40
            LevelMaxHold = 3000
          end
        end
        object pnMeter78: TPanel
          Left = 238
          Top = 0
          Width = 53
          Height = 185
          BevelOuter = bvLowered
          Color = clSilver
          TabOrder = 3
          object Meter7: TLevelMeter
            Left = 6
            Top = 6
            Width = 18
            Height = 163
            LumiHeight = 5
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerEnable = False
            TimerInterval = 40
            LevelMaxHold = 3000
          end
          object Meter8: TLevelMeter
            Left = 28
            Top = 6
            Width = 18
            Height = 163
            LumiHeight = 5
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerEnable = False
            TimerInterval = 40
            LevelMaxHold = 3000
          end
        end
      end
      object pnNumbers: TPanel
        Left = 6
        Top = 192
        Width = 285
        Height = 15
        BevelOuter = bvNone
        TabOrder = 1
        object lbChannel1: TLabel
          Tag = 1
          Left = 6
          Top = 0
          Width = 18
          Height = 14
          Alignment = taCenter
          AutoSize = False
          Caption = '1'
        end
        object lbChannel2: TLabel
          Tag = 2
          Left = 28
          Top = 0
          Width = 18
          Height = 14
          Alignment = taCenter
          AutoSize = False
          Caption = '2'
        end
        object lbChannel3: TLabel
          Tag = 3
          Left = 84
          Top = 0
          Width = 18
          Height = 14
          Alignment = taCenter
          AutoSize = False
          Caption = '3'
        end
        object lbChannel4: TLabel
          Tag = 4
          Left = 106
          Top = 0
          Width = 18
          Height = 14
          Alignment = taCenter
          AutoSize = False
          Caption = '4'
        end
        object lbChannel5: TLabel
          Tag = 5
          Left = 162
          Top = 0
          Width = 18
          Height = 14
          Alignment = taCenter
          AutoSize = False
          Caption = '5'
        end
        object lbChannel6: TLabel
          Tag = 6
          Left = 184
          Top = 0
          Width = 18
          Height = 14
          Alignment = taCenter
          AutoSize = False
          Caption = '6'
        end
        object lbChannel7: TLabel
          Tag = 7
          Left = 240
          Top = 0
          Width = 18
          Height = 14
          Alignment = taCenter
          AutoSize = False
          Caption = '7'
        end
        object lbChannel8: TLabel
          Tag = 8
          Left = 262
          Top = 0
          Width = 18
          Height = 14
          Alignment = taCenter
          AutoSize = False
          Caption = '8'
        end
      end
    end
  end
  object pnChecks: TPanel
    Tag = -1
    Left = 0
    Top = 230
    Width = 322
    Height = 32
    Align = alClient
    TabOrder = 1
    object chkPeakMeter: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 8
      Width = 100
      Height = 17
      Caption = ' &Peak Meter'
      Checked = True
      State = cbChecked
      TabOrder = 0
      OnClick = chkPeakMeterClick
      CaptionEnglish = ' &Peak Meter'
      CaptionGerman = ' &Peak Meter'
    end
  end
end

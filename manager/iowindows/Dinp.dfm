object frmDigInp: TfrmDigInp
  Left = 240
  Top = 160
  BorderIcons = [biSystemMenu, biMinimize]
  Caption = 'Digital Input'
  ClientHeight = 491
  ClientWidth = 148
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
  object pnGround: TPanel
    Left = 0
    Top = 0
    Width = 148
    Height = 441
    Align = alTop
    BevelOuter = bvNone
    BorderWidth = 2
    TabOrder = 0
    object ScrollBox: TScrollBox
      Left = 2
      Top = 2
      Width = 144
      Height = 437
      HorzScrollBar.Increment = 135
      VertScrollBar.Visible = False
      BorderStyle = bsNone
      Align = alClient
      TabOrder = 0
      object pnHeader: TPanel
        Left = 0
        Top = 0
        Width = 144
        Height = 19
        Align = alTop
        BevelOuter = bvNone
        TabOrder = 0
        object lbLabel: TExtLabel
          Left = 8
          Top = 3
          Width = 60
          Height = 14
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          ParentFont = False
          AutoSize = False
          Caption = 'Karte #1'
          CaptionEnglish = 'Card #1'
          CaptionGerman = 'Karte #1'
        end
      end
      object pnInpStat: TPanel
        Left = 0
        Top = 19
        Width = 144
        Height = 196
        Align = alTop
        BevelOuter = bvNone
        TabOrder = 1
        object lbR: TExtLabel
          Left = 4
          Top = 56
          Width = 76
          Height = 14
          AutoSize = False
          Caption = ' Sample Rate:'
          CaptionEnglish = ' Sample Rate:'
          CaptionGerman = ' Sample Rate:'
        end
        object lbRate: TExtLabel
          Tag = 1
          Left = 80
          Top = 56
          Width = 60
          Height = 14
          AutoSize = False
          Caption = '44100 Hz'
          CaptionEnglish = '44100 Hz'
          CaptionGerman = '44100 Hz'
        end
        object bvLine: TBevel
          Left = 4
          Top = 192
          Width = 136
          Height = 2
          Shape = bsTopLine
        end
        object pnInpSelParent: TPanel
          Left = 4
          Top = 2
          Width = 136
          Height = 50
          BevelOuter = bvNone
          TabOrder = 0
          object ExtLabel1: TExtLabel
            Left = 4
            Top = 2
            Width = 100
            Height = 14
            AutoSize = False
            Caption = ' Eingangsauswahl:'
            CaptionEnglish = ' Input Select:'
            CaptionGerman = ' Eingangsauswahl:'
          end
          object btnOptical: TExtRadioButton
            Left = 8
            Top = 17
            Width = 124
            Height = 16
            TabOrder = 0
            OnClick = btnRouteClick
            Caption = ' &Optisch'
            CaptionEnglish = ' &Optical'
            CaptionGerman = ' &Optisch'
          end
          object btnElectrical: TExtRadioButton
            Left = 8
            Top = 33
            Width = 124
            Height = 16
            TabOrder = 1
            OnClick = btnRouteClick
            Caption = ' &Elektrisch'
            CaptionEnglish = ' &Electrical'
            CaptionGerman = ' &Elektrisch'
          end
        end
        object pnRouteParent: TPanel
          Left = 4
          Top = 74
          Width = 136
          Height = 50
          BevelOuter = bvNone
          TabOrder = 1
          object lbMon: TExtLabel
            Left = 4
            Top = 2
            Width = 100
            Height = 14
            AutoSize = False
            Caption = ' Monitor:'
            CaptionEnglish = ' Monitor:'
            CaptionGerman = ' Monitor:'
          end
          object btnAnaMon: TExtRadioButton
            Left = 8
            Top = 17
            Width = 124
            Height = 16
            TabOrder = 0
            OnClick = btnMonRouteClick
            Caption = ' &Analog Ausgang'
            CaptionEnglish = ' &Analog Output'
            CaptionGerman = ' &Analog Ausgang'
          end
          object btnDigMon: TExtRadioButton
            Left = 8
            Top = 33
            Width = 124
            Height = 16
            TabOrder = 1
            OnClick = btnMonRouteClick
            Caption = ' &Digital Ausgang'
            CaptionEnglish = ' &Digital Output'
            CaptionGerman = ' &Digital Ausgang'
          end
        end
        object pnWhenToMonParent: TPanel
          Left = 4
          Top = 124
          Width = 136
          Height = 66
          BevelOuter = bvNone
          TabOrder = 2
          object lbWhereToMon: TExtLabel
            Left = 4
            Top = 2
            Width = 100
            Height = 14
            AutoSize = False
            Caption = ' Aktiv:'
            CaptionEnglish = ' Active:'
            CaptionGerman = ' Aktiv:'
          end
          object btnNever: TExtRadioButton
            Left = 8
            Top = 17
            Width = 124
            Height = 16
            TabOrder = 0
            OnClick = btnWhenToMonClick
            Caption = '&Niemals'
            CaptionEnglish = '&Never'
            CaptionGerman = '&Niemals'
          end
          object btnOnRec: TExtRadioButton
            Left = 8
            Top = 33
            Width = 124
            Height = 16
            TabOrder = 1
            OnClick = btnWhenToMonClick
            Caption = 'bei Au&fnahmen'
            CaptionEnglish = 'while &Record'
            CaptionGerman = 'bei Au&fnahmen'
          end
          object btnOnPunch: TExtRadioButton
            Left = 8
            Top = 49
            Width = 124
            Height = 16
            TabOrder = 2
            OnClick = btnWhenToMonClick
            Caption = 'bei &Punch Aufnahmen'
            CaptionEnglish = 'while &Punch Record'
            CaptionGerman = 'bei &Punch Aufnahmen'
          end
        end
      end
      object pnLevel: TPanel
        Left = 8
        Top = 220
        Width = 131
        Height = 206
        BevelOuter = bvNone
        TabOrder = 2
        object lbScale1: TLabel
          Left = 86
          Top = 0
          Width = 24
          Height = 14
          AutoSize = False
          Caption = '0'
        end
        object lbScale2: TLabel
          Left = 86
          Top = 28
          Width = 24
          Height = 14
          AutoSize = False
          Caption = '-5'
        end
        object lbScale3: TLabel
          Left = 86
          Top = 52
          Width = 24
          Height = 14
          AutoSize = False
          Caption = '-10'
        end
        object lbScale4: TLabel
          Left = 86
          Top = 96
          Width = 24
          Height = 14
          AutoSize = False
          Caption = '-20'
        end
        object lbScale5: TLabel
          Left = 86
          Top = 128
          Width = 24
          Height = 14
          AutoSize = False
          Caption = '-30'
        end
        object lbScale6: TLabel
          Left = 86
          Top = 144
          Width = 24
          Height = 14
          AutoSize = False
          Caption = '-40'
        end
        object lbScale7: TLabel
          Left = 86
          Top = 156
          Width = 24
          Height = 14
          AutoSize = False
          Caption = '-60'
        end
        object lbScale8: TLabel
          Left = 86
          Top = 174
          Width = 24
          Height = 14
          AutoSize = False
          Caption = 'dB'
        end
        object lbLeft: TLabel
          Left = 36
          Top = 187
          Width = 18
          Height = 14
          Alignment = taCenter
          AutoSize = False
          Caption = 'L'
        end
        object lbRight: TLabel
          Left = 58
          Top = 187
          Width = 18
          Height = 14
          Alignment = taCenter
          AutoSize = False
          Caption = 'R'
        end
        object Panel10: TPanel
          Left = 30
          Top = 0
          Width = 53
          Height = 185
          BevelOuter = bvLowered
          Color = clSilver
          TabOrder = 0
          object PlayLvMeter1: TLevelMeter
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
          object PlayLvMeter2: TLevelMeter
            Tag = 1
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
    end
  end
  object pnChecks: TPanel
    Left = 0
    Top = 441
    Width = 148
    Height = 50
    Tag = -1
    Align = alClient
    TabOrder = 1
    object chkInpSelRate: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 8
      Width = 135
      Height = 17
      Caption = ' &Routing / Monitoring'
      Checked = True
      State = cbChecked
      TabOrder = 0
      OnClick = chkInpSelRateClick
      CaptionEnglish = ' &Routing / Monitoring'
      CaptionGerman = ' &Routing / Monitoring'
    end
    object chkPeakMeter: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 26
      Width = 135
      Height = 17
      Caption = ' &Peak Meter'
      Checked = True
      State = cbChecked
      TabOrder = 1
      OnClick = chkPeakMeterClick
      CaptionEnglish = ' &Peak Meter'
      CaptionGerman = ' &Peak Meter'
    end
  end
  object RateTimer: TTimer
    Enabled = False
    OnTimer = RateTimerTimer
  end
end
